import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vesk.App

// A menu of MenuLines (workspaces, servers): a raised card of lines built by
// a state object when the menu opens. `entries` is a list model with the
// roles of a MenuEntryList, or, for a short constant menu, an array of plain
// objects with the same fields. Headers and dividers cannot be chosen;
// choosing an item closes the menu and reports its index. A plain popup, not
// a Qt Quick Controls Menu: a Menu takes the mouse release from rows that
// are not its own MenuItems, so a click on a line would choose nothing.
//
// Guarantees: screen readers know it as a menu named by its `title`; when it
// opens, the keyboard focus goes to its first item; Up and Down move the
// highlight (and the focus) over the items, skipping headers and dividers
// and wrapping round, Home and End go to the first and the last; Enter,
// Space, a click or the accessibility press action choose; Escape closes
// it and gives the focus back to where it was, unless choosing moved it on
// (to a dialog the choice opened).
Popup {
    id: menu
    property string title
    property var entries: []
    // The index of the highlighted line, or -1.
    property int current: -1
    signal chosen(int index)

    FocusReturn {
        id: focusReturn
        popup: menu
    }

    padding: 6
    margins: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    // The frame Qt Quick shows a popup in says "dialog" whatever it is told,
    // so screen readers skip it and meet the column of lines as the menu.
    onAboutToShow: {
        current = -1
        focusReturn.remember()
        contentItem.parent.Accessible.ignored = true
    }
    onOpened: highlight(step(-1, 1))
    onEntriesChanged: if (visible) highlight(step(-1, 1))
    onClosed: focusReturn.giveBack()

    // The next item from `from` in direction `by` (+1 or -1), round the end.
    function step(from, by) {
        const count = lines.count
        for (let n = 1; n <= count; ++n) {
            const i = ((from + by * n) % count + count) % count
            if (lines.itemAt(i).item)
                return i
        }
        return -1
    }
    function highlight(index) {
        current = index
        const line = index >= 0 ? lines.itemAt(index) : null
        if (line)
            line.forceActiveFocus(Qt.OtherFocusReason)
    }
    function choose(index) {
        close()
        chosen(index)
    }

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
        focus: true
        Accessible.role: Accessible.PopupMenu
        Accessible.name: menu.title
        Keys.onUpPressed: menu.highlight(menu.step(menu.current < 0 ? 0 : menu.current, -1))
        Keys.onDownPressed: menu.highlight(menu.step(menu.current, 1))
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Home) {
                menu.highlight(menu.step(-1, 1))
                event.accepted = true
            } else if (event.key === Qt.Key_End) {
                menu.highlight(menu.step(0, -1))
                event.accepted = true
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                // The focus stays in an open menu; Escape leaves it.
                event.accepted = true
            }
        }
        Repeater {
            id: lines
            model: menu.entries
            delegate: MenuLine {
                // A row of a list model, or an object of an array.
                required property var model
                width: menu.availableWidth
                entry: model.modelData ?? model
                highlighted: menu.current === index
                onHovered: menu.current = index
                onChosen: menu.choose(index)
            }
        }
    }
}
