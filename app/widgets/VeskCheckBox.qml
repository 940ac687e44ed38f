import QtQuick
import QtQuick.Controls
import Vesk.App

// The check box of the theme: rounded, a strong edge, blue when checked.
CheckBox {
    id: control
    padding: 0
    spacing: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: 18
    implicitHeight: 18
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: 0
        y: (control.height - height) / 2
        radius: 5
        color: control.checked ? VeskColors.accent : "transparent"
        border.width: 1.5
        border.color: control.checked ? VeskColors.accent : VeskColors.borderStrong
        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 14
            color: "white"
        }
    }
    contentItem: Item {}
}
