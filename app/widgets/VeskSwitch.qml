import QtQuick
import QtQuick.Controls
import Vesk.App

// The switch of the theme: a blue track with a white thumb when on, a dark
// track with a grey thumb when off. Guarantees: screen readers know it as a
// check box named by `label`, with its checked and disabled states; Tab
// reaches it and shows the focus ring; Space, Enter and the accessibility
// toggle and press actions flip it.
Switch {
    id: control
    property string label
    padding: 0
    spacing: 0
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: control.flip()
    Accessible.onPressAction: control.flip()
    Keys.onReturnPressed: control.flip()
    Keys.onEnterPressed: control.flip()

    // What a click does: flip, then tell whoever listens to toggled.
    function flip() {
        if (!enabled)
            return
        toggle()
        toggled()
    }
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
    FocusRing {
        target: control
        radius: 14
    }
}
