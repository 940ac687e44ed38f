import QtQuick
import QtQuick.Controls
import Vesk.App

// The roles an account can be given, each with what it may do.
Popup {
    id: menu
    property var roles: []
    signal chosen(string role)

    padding: 6
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    // The frame Qt Quick shows a popup in says "dialog" whatever it is
    // told; screen readers skip it and meet the list as the menu.
    onAboutToShow: contentItem.parent.Accessible.ignored = true
    onOpened: list.forceActiveFocus()

    background: Item {
        SoftGlow {
            anchors.fill: card
            anchors.topMargin: 6
            glowRadius: 18
            cornerRadius: 10 + 18
            color: VeskColors.menuShadow
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 10
            color: VeskColors.raised
            border.color: VeskColors.borderStrong
            border.width: 1
        }
    }

    contentItem: ListView {
        id: list
        objectName: "roleMenu"
        implicitWidth: 280
        implicitHeight: contentHeight
        interactive: false
        keyNavigationEnabled: true
        model: menu.roles
        Accessible.role: Accessible.PopupMenu
        Accessible.name: "Change role"
        delegate: Rectangle {
            id: entry
            required property var modelData
            required property int index
            objectName: "roleEntry_" + modelData.role
            width: 280
            height: 48
            radius: 7
            color: hover.hovered || ListView.isCurrentItem && list.activeFocus ? VeskColors.hoverTint : "transparent"
            border.color: ListView.isCurrentItem && list.activeFocus ? VeskColors.accent : "transparent"
            border.width: 1

            Accessible.role: Accessible.MenuItem
            Accessible.name: modelData.role
            Accessible.description: modelData.description
            Accessible.onPressAction: menu.pick(modelData.role)

            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: menu.pick(entry.modelData.role) }

            Column {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Tag { role: entry.modelData.role }
                Text {
                    text: entry.modelData.description
                    color: VeskColors.textMuted
                    font: VeskTheme.font(12)
                }
            }
        }
        Keys.onReturnPressed: menu.pick(menu.roles[currentIndex].role)
        Keys.onEnterPressed: menu.pick(menu.roles[currentIndex].role)
        Keys.onSpacePressed: menu.pick(menu.roles[currentIndex].role)
    }

    function pick(role) {
        close()
        chosen(role)
    }
}
