import QtQuick
import QtQuick.Controls
import Vesk.App

// The outlined button of the data screen: Revert, "Load the whole value".
Button {
    id: button
    leftPadding: 18
    rightPadding: 18
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: VeskTheme.button
    hoverEnabled: true
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? VeskColors.textPrimary : VeskColors.textFaint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: button.pressed ? VeskColors.alpha("white", 0.08) : (button.hovered && button.enabled ? VeskColors.alpha("white", 0.04) : "transparent")
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? VeskColors.accent : (button.enabled ? VeskColors.borderStrong : VeskColors.border)
    }
}
