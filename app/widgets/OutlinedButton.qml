import QtQuick
import QtQuick.Controls
import Vesk.App

// The outlined button of the theme, with an optional icon and tooltip.
Button {
    id: button
    property string iconName
    property string tip

    leftPadding: 15
    rightPadding: 15
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 38
    font: VeskTheme.button
    hoverEnabled: true
    Accessible.name: text
    Accessible.description: tip
    Accessible.onPressAction: if (button.enabled) button.clicked()
    // Enter activates it as Space does, like the other buttons of the theme.
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()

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
        radius: 8
        color: VeskColors.surface
        border.color: button.visualFocus ? VeskColors.accent : VeskColors.borderStrong
        border.width: button.visualFocus ? 2 : 1
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "white"
            opacity: button.pressed ? 0.08 : (button.hovered && button.enabled ? 0.04 : 0)
        }
    }
    VeskToolTip {
        visible: button.tip !== "" && (button.hovered || button.visualFocus)
        text: button.tip
    }
}
