import QtQuick
import QtQuick.Controls
import Vesk.App

// The kind chooser: the current kind as a tag in its colour, and, when
// choosing is allowed, a small arrow; pressing it opens a menu of the kinds
// offered (veskTypesOf), one 36-pixel line each. Choosing one raises
// chosen(kind); closing the menu without a choice does nothing.
AbstractButton {
    id: picker
    property string kind: "string"
    property var kinds: []

    signal chosen(string kind)

    implicitWidth: content.implicitWidth + 12
    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: "Type of the value"
    Accessible.description: kind

    onClicked: menu.popup(0, height)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        id: content
        spacing: 2
        Tag {
            anchors.verticalCenter: parent.verticalCenter
            type: picker.kind
        }
        Icon {
            visible: picker.enabled
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            size: 18
            color: VeskColors.textMuted
        }
    }
    background: Rectangle {
        radius: 8
        color: "white"
        opacity: picker.enabled && picker.hovered ? 0.06 : 0
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: picker.activeFocus ? 1.5 : 0
            border.color: VeskColors.accent
        }
    }

    VeskToolTip {
        visible: picker.hovered
        text: "Type of the value"
    }

    Menu {
        id: menu
        objectName: "typePickerMenu"
        padding: 6
        background: Rectangle {
            implicitWidth: 160
            radius: 10
            color: VeskColors.raised
            border.color: VeskColors.borderStrong
            border.width: 1
        }

        Instantiator {
            model: picker.kinds
            delegate: MenuItem {
                id: entry
                required property string modelData
                objectName: "typeChoice_" + modelData
                text: modelData
                implicitHeight: 36
                Accessible.name: modelData
                contentItem: Item {
                    implicitWidth: tag.implicitWidth
                    Tag {
                        id: tag
                        anchors.verticalCenter: parent.verticalCenter
                        type: entry.modelData
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: "white"
                    opacity: entry.highlighted ? 0.06 : 0
                }
                onTriggered: picker.chosen(modelData)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
