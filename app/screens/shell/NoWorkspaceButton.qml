import QtQuick
import QtQuick.Controls
import Vesk.App

// An outlined button of the no-workspace page: a workspace to move into.
Button {
    id: button
    property string iconName

    objectName: "workspaceChoice_" + text
    leftPadding: 15
    rightPadding: 15
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 38
    font: VeskTheme.button
    hoverEnabled: true

    contentItem: Row {
        spacing: 7
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 16
            color: VeskColors.textMuted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.enabled ? VeskColors.textPrimary : VeskColors.textFaint
        }
    }
    background: Rectangle {
        radius: 8
        color: VeskColors.surface
        border.color: button.hovered ? VeskColors.alpha(VeskColors.accent, 0.6) : VeskColors.borderStrong
        border.width: 1
        Behavior on border.color { ColorAnimation { duration: 120 } }
    }
}
