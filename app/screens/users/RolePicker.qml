import QtQuick
import QtQuick.Controls
import Vesk.App

// An account's role: its tag, and when it may change an arrow that opens the
// role menu. A disabled picker does not open.
AbstractButton {
    id: picker
    property string role
    property var roles: []
    signal changed(string role)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
    text: role

    Accessible.role: Accessible.ComboBox
    Accessible.name: "Role: " + role
    Accessible.description: enabled ? "Change role" : "This role cannot be changed"

    // Built with the tooltip, by the hover, press or focus that first wants
    // either: a list of cards holds hundreds of pickers.
    background: Loader {
        active: picker.tipWanted
        sourceComponent: Rectangle {
            radius: 8
            color: "white"
            opacity: picker.enabled && (picker.hovered || picker.down) ? 0.06 : 0
            // Not drawn at all while it is clear (its ring included).
            visible: opacity > 0
            border.width: picker.visualFocus ? 2 : 0
            border.color: VeskColors.accent
        }
    }
    contentItem: Row {
        id: row
        leftPadding: 4
        spacing: 2
        Tag {
            anchors.verticalCenter: parent.verticalCenter
            role: picker.role
        }
        Icon {
            visible: picker.enabled
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            size: 18
            color: VeskColors.textMuted
        }
    }
    // Built when first wanted: a list holds hundreds of pickers, and few of
    // them are ever pointed at.
    property bool tipWanted: false
    onHoveredChanged: if (hovered) tipWanted = true
    onVisualFocusChanged: if (visualFocus) tipWanted = true
    onPressedChanged: if (pressed) tipWanted = true
    Loader {
        active: picker.tipWanted
        sourceComponent: VeskToolTip {
            parent: picker
            visible: picker.hovered || picker.visualFocus
            text: picker.enabled ? "Change role" : "This role cannot be changed"
        }
    }
    onClicked: openMenu()
    Keys.onReturnPressed: openMenu()
    Keys.onEnterPressed: openMenu()

    function openMenu() {
        if (!enabled)
            return
        menu.active = true
        menu.item.open()
    }
    // The menu too, when first opened; it stays for the next time.
    Loader {
        id: menu
        active: false
        sourceComponent: RoleMenu {
            parent: picker
            y: picker.height + 4
            roles: picker.roles
            onChosen: (role) => picker.changed(role)
        }
    }
}
