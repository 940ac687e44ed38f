import QtQuick
import Vesk.App

// An outlined button of the maintenance panel whose tooltip also shows while
// it is disabled, since then it says why: a disabled control hears no
// pointer, so the item around it listens instead.
Item {
    id: holder
    property alias text: button.text
    property alias iconName: button.iconName
    property alias tip: button.tip
    property alias buttonEnabled: button.enabled
    property alias button: button
    // A button that opens a menu says so to screen readers.
    property bool opensMenu: false
    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    HoverHandler {
        id: hover
    }
    OutlinedButton {
        id: button
        anchors.fill: parent
        objectName: holder.objectName + "Button"
        Accessible.role: holder.opensMenu ? Accessible.ButtonMenu : Accessible.Button
        onClicked: holder.clicked()
    }
    VeskToolTip {
        visible: button.tip !== "" && !button.enabled && hover.hovered
        text: button.tip
    }
}
