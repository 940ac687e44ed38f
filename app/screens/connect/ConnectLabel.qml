import QtQuick
import Vesk.App

// The caption above an input of the connect form.
VeskText {
    color: VeskColors.textMuted
    font: VeskTheme.font(12.5, Font.DemiBold)
}
