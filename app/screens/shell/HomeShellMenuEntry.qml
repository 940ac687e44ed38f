import QtQuick
import QtQuick.Layouts
import Vesk.App

// One line of a shell menu: a project header, a divider, or an item with its
// icon, label and optional tag. Items are named after what they stand for
// (menu_disconnect, menu_workspace_default), headers and dividers after
// their kind.
Item {
    id: line
    required property var entry
    readonly property bool item: entry.kind === "item"
    signal chosen()

    objectName: "menu_" + (item ? entry.name : entry.kind)
    implicitHeight: entry.kind === "header" ? 28 : (entry.kind === "divider" ? 9 : 40)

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
        visible: line.item
        anchors.fill: parent
        radius: 7
        color: "white"
        opacity: hover.hovered ? 0.06 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    HoverHandler {
        id: hover
        enabled: line.item
        cursorShape: Qt.PointingHandCursor
    }
    // Taken for itself on press, so that a tap on the menu never also reaches
    // the view beneath it.
    TapHandler {
        enabled: line.item
        gesturePolicy: TapHandler.WithinBounds
        onTapped: line.chosen()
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
