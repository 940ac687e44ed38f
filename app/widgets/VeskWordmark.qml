import QtQuick
import Vesk.App

// The product word, its first letter in the accent colour.
Text {
    property real size: 34
    textFormat: Text.StyledText
    text: "<font color=\"" + VeskColors.accent + "\">V</font>azaRI"
    color: VeskColors.textPrimary
    font: VeskTheme.font(size, Font.Bold, -0.68)
    lineHeightMode: Text.FixedHeight
    lineHeight: size * 1.1
}
