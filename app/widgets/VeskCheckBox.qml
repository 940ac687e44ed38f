import QtQuick
import QtQuick.Controls
import Vesk.App

// The check box of the theme: rounded, a strong edge, blue when checked.
// Guarantees: a check box named by `label`, with its checked and disabled
// states; Tab reaches it and shows the focus ring; Space, Enter and the
// accessibility toggle and press actions flip it.
CheckBox {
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
    FocusRing {
        target: control
        radius: 7
    }
}
