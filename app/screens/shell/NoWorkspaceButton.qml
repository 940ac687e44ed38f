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
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    FocusRing {
        target: button
    }

    contentItem: Row {
        spacing: 7
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 16
            color: VeskColors.textMuted
        }
        VeskText {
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
