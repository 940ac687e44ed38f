import QtQuick
import QtQuick.Layouts
import Vesk.App

// One line of a VeskMenu: a header, a divider, or an item with its icon,
// label and optional tag. The entry is a plain object: kind ("header",
// "divider" or "item"), label, and for items name, icon, iconTone, tag,
// current and mono. Items are named after what they stand for
// (menu_disconnect, menu_workspace_default), headers and dividers after their
// kind.
//
// Guarantees: an item is a menu item for screen readers, named by its label,
// with its tag as description and, where the entry says whether it is the
// current one, a checked state; it takes the keyboard focus when the menu's
// highlight reaches it, shows the highlight then and under the pointer, and
// Enter, Space, a tap or the accessibility press action choose it. A header
// is static text; a divider is skipped.
Item {
    id: line
    required property var entry
    required property int index
    property bool highlighted: false
    readonly property bool item: entry.kind === "item"
    signal chosen()
    signal hovered()

    objectName: "menu_" + (item ? entry.name : entry.kind)
    implicitHeight: entry.kind === "header" ? 28 : (entry.kind === "divider" ? 9 : 40)

    Accessible.role: item ? Accessible.MenuItem : (entry.kind === "header" ? Accessible.StaticText : Accessible.Separator)
    Accessible.name: entry.label ?? ""
    Accessible.description: entry.tag ?? ""
    Accessible.checkable: item && entry.current !== undefined
    Accessible.checked: item && entry.current === true
    Accessible.ignored: entry.kind === "divider"
    Accessible.onPressAction: if (line.item) line.chosen()
    Keys.onReturnPressed: if (line.item) line.chosen()
    Keys.onEnterPressed: if (line.item) line.chosen()
    Keys.onSpacePressed: if (line.item) line.chosen()

    Rectangle {
        visible: line.entry.kind === "divider"
        anchors.verticalCenter: parent.verticalCenter
        x: 6
        width: parent.width - 12
        height: 1
        color: VeskColors.border
    }

    Text {
        visible: line.entry.kind === "header"
        x: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: line.entry.label ?? ""
        color: VeskColors.textFaint
        font: VeskTheme.font(10, Font.Bold, 1.2)
    }

    Rectangle {
        objectName: "highlight"
        visible: line.item
        anchors.fill: parent
        radius: 7
        color: "white"
        opacity: line.highlighted || hover.hovered ? 0.07 : 0
        border.width: line.activeFocus ? 1 : 0
        border.color: VeskColors.alpha(VeskColors.accentLight, 0.6)
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    HoverHandler {
        id: hover
        enabled: line.item
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (hovered) line.hovered()
    }
    // Taken for itself on press, so that a click on the menu never also
    // reaches the view beneath it.
    MouseArea {
        anchors.fill: parent
        enabled: line.item
        onClicked: line.chosen()
    }

    RowLayout {
        visible: line.item
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 11
        Icon {
            name: line.entry.icon ?? ""
            size: 17
            color: line.entry.iconTone !== undefined ? VeskColors.ofTone(line.entry.iconTone) : VeskColors.textMuted
        }
        Text {
            objectName: "menuLabel"
            Layout.fillWidth: true
            text: line.entry.label ?? ""
            elide: Text.ElideRight
            color: VeskColors.textPrimary
            font: line.entry.mono ? VeskTheme.mono(12.5) : VeskTheme.font(13.5, line.entry.current ? Font.DemiBold : Font.Normal)
        }
        Tag {
            visible: (line.entry.tag ?? "") !== ""
            label: line.entry.tag ?? ""
            color: VeskColors.warning
        }
    }
}
