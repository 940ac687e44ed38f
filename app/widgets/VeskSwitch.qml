import QtQuick
import QtQuick.Controls
import Vesk.App

// The switch of the theme: a blue track with a white thumb when on, a dark
// track with a grey thumb when off.
Switch {
    id: control
    padding: 0
    spacing: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: 44
    implicitHeight: 24
    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 24
        x: 0
        y: (control.height - height) / 2
        radius: 12
        opacity: control.enabled ? 1 : 0.5
        color: control.checked ? VeskColors.accent : VeskColors.overlay
        border.width: 1.5
        border.color: control.checked ? VeskColors.accent : VeskColors.borderStrong
        Behavior on color { ColorAnimation { duration: 140 } }

        Rectangle {
            width: control.checked ? 18 : 14
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 3 : 5
            color: control.checked ? "white" : VeskColors.textMuted
            Behavior on x { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: Item {}
}
