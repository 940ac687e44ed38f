import QtQuick
import QtQuick.Controls
import Vesk.App

// The text button of the theme, in the secondary colour.
Button {
    id: button
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: VeskTheme.button
    hoverEnabled: true
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? VeskColors.accentLight : VeskColors.textFaint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: "white"
        opacity: button.pressed ? 0.08 : (button.hovered ? 0.05 : 0)
    }
}
