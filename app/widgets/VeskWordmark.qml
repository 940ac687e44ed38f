import QtQuick
import Vesk.App

// The product word, its first letter in the accent colour. Read by screen
// readers as the word, not as its markup.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: "VazaRI"
    property real size: 34
    textFormat: Text.StyledText
    text: "<font color=\"" + VeskColors.accent + "\">V</font>azaRI"
    color: VeskColors.textPrimary
    font: VeskTheme.font(size, Font.Bold, -0.68)
    lineHeightMode: Text.FixedHeight
    lineHeight: size * 1.1
}
