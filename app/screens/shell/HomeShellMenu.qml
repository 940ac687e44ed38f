import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vesk.App

// The menus of the shell (workspaces, servers): a raised card of lines built
// by a state object when the menu opens. Headers and dividers cannot be
// chosen; choosing an item closes the menu and reports its index.
Popup {
    id: menu
    property var entries: []
    signal chosen(int index)

    padding: 6
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140 }
            NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: 160; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    background: Item {
        RectangularGlow {
            anchors.fill: card
            anchors.topMargin: 6
            glowRadius: 18
            cornerRadius: 10 + glowRadius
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

    contentItem: Column {
        spacing: 0
        Repeater {
            model: menu.entries
            delegate: HomeShellMenuEntry {
                required property var modelData
                required property int index
                width: menu.availableWidth
                entry: modelData
                onChosen: { menu.close(); menu.chosen(index) }
            }
        }
    }
}
