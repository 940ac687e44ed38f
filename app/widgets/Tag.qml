import QtQuick
import Vesk.App

// A small coloured label. Tag { type: "string" } takes the colour of a value
// type; Tag { role: "admin" } the colour of a role, with a dot.
// Screen readers read it as static text.
Item {
    id: tag
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    property string label: type !== "" ? type : role
    property color color: VeskColors.textMuted
    property string icon
    property bool dot: false
    property string type
    property string role

    readonly property color tint: VeskColors.tagColor(color, type, role)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: VeskColors.alpha(tag.tint, 0.12)
        border.color: VeskColors.alpha(tag.tint, 0.28)
        border.width: 1
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        // The dot and the icon, each built only for a tag that shows it: the
        // data screen's list shows a type tag on every row, with neither, and
        // few tags have an icon. A loader takes its item's size, so each
        // lands where the item itself would.
        Loader {
            active: VeskColors.tagHasDot(tag.dot, tag.type, tag.role)
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Rectangle {
                width: 5
                height: 5
                radius: 2.5
                color: tag.tint
            }
        }
        Loader {
            active: tag.icon !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: tag.icon
                size: 12
                color: tag.tint
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tag.label
            color: tag.tint
            font: VeskTheme.font(11.5, Font.DemiBold)
        }
    }
}
