import QtQuick
import Vesk.App

// The caption over an input or a selector of the query views.
Text {
    color: VeskColors.textMuted
    font: VeskTheme.font(12.5, Font.DemiBold)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
