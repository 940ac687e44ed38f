import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk.App

// The connect form's main button: a horizontal blue gradient, a small white
// spinner while busy, dimmed while disabled. Named by its text; Tab, Enter,
// Space and the accessibility press action as for every button.
Button {
    id: button
    property bool busy: false
    property string iconName: "arrow_forward"

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()

    implicitHeight: 48
    hoverEnabled: true
    font: VeskTheme.font(14, Font.DemiBold, -0.1)
    opacity: enabled ? 1 : 0.7
    Behavior on opacity { NumberAnimation { duration: 140 } }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            VeskText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: "white"
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 18
                color: "white"
            }
        }
        BusyIndicator {
            objectName: "connectSpinner"
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 22
            height: 22
            padding: 0
            Material.accent: "white"
        }
    }
    FocusRing {
        target: button
        radius: 13
    }
    background: Rectangle {
        radius: 10
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: VeskColors.buttonFrom }
            GradientStop { position: 1; color: VeskColors.buttonTo }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "white"
            opacity: button.pressed ? 0.14 : (button.hovered && button.enabled ? 0.08 : 0)
        }
    }
}
