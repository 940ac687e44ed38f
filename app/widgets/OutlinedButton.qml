import QtQuick
import QtQuick.Controls
import Vesk.App

// The outlined button of the theme: the second action beside a filled one.
Button {
    id: button
    property string iconName

    leftPadding: 15
    rightPadding: 15
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: VeskTheme.button
    hoverEnabled: true

    contentItem: Row {
        spacing: 8
        Icon {
            visible: button.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 17
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.enabled ? VeskColors.textPrimary : VeskColors.textFaint
        }
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 8
        color: VeskColors.surface
        border.color: VeskColors.borderStrong
        border.width: 1
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "white"
            opacity: button.pressed ? 0.08 : (button.hovered ? 0.04 : 0)
        }
    }
}
