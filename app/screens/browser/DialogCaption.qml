import QtQuick
import QtQuick.Layouts
import Vesk.App

// The caption above a field of a dialog.
Text {
    Layout.bottomMargin: 6
    color: VeskColors.textMuted
    font: VeskTheme.font(12, Font.DemiBold)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
