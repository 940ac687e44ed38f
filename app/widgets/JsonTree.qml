import QtQuick
import QtQuick.Controls
import Vesk.App

// Any JSON value as a folding outline: objects and arrays as lines that open
// and close, scalars as lines coloured by their kind. It only shows. Give it
// the value a state class parsed (a jsonTreeValue):
//
//     JsonTree { value: detail.treeValue; anchors.fill: parent }
//
// Only the lines in sight are built, and a closed node has no lines under
// it. Filling a given height it scrolls by itself; with scrolls: false it is
// as tall as its lines, for a page that scrolls (a query result tile).
ListView {
    id: jsonTree
    property jsonTreeValue value
    property bool scrolls: true
    readonly property real lineHeight: 22
    // The widest line built so far: the tree scrolls sideways to it.
    property real widest: 0

    model: JsonTreeModel {
        id: lines
        value: jsonTree.value
        onValueChanged: jsonTree.widest = 0
    }

    implicitHeight: count * lineHeight
    implicitWidth: widest
    contentWidth: Math.max(width, widest)
    interactive: scrolls
    clip: scrolls
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.AutoFlickIfNeeded
    reuseItems: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightMoveDuration: 0
    currentIndex: 0

    Accessible.role: Accessible.Tree
    Accessible.name: "JSON value"

    // Scroll bars only for a tree that scrolls, made once it is complete
    // (whether it scrolls is given once, with the tree): a tree as tall as
    // its lines, one per result tile, would build two it never shows.
    Component {
        id: verticalBar
        ScrollBar {
            Accessible.name: "JSON value"
        }
    }
    Component {
        id: horizontalBar
        ScrollBar {
            Accessible.name: "JSON value, across"
        }
    }
    Component.onCompleted: {
        if (!scrolls)
            return
        ScrollBar.vertical = verticalBar.createObject(jsonTree)
        ScrollBar.horizontal = horizontalBar.createObject(jsonTree)
    }

    // Right opens the current node (or goes to its first entry), Left closes
    // it (or goes to the node it stands in), Enter and Space toggle.
    Keys.onRightPressed: {
        if (lines.isExpandable(currentIndex) && !lines.isOpen(currentIndex))
            lines.toggle(currentIndex)
        else if (lines.isOpen(currentIndex))
            currentIndex = currentIndex + 1
    }
    Keys.onLeftPressed: {
        if (lines.isOpen(currentIndex) && lines.isExpandable(currentIndex))
            lines.toggle(currentIndex)
        else if (lines.parentRow(currentIndex) >= 0)
            currentIndex = lines.parentRow(currentIndex)
    }
    Keys.onSpacePressed: lines.toggle(currentIndex)
    Keys.onReturnPressed: lines.toggle(currentIndex)
    Keys.onEnterPressed: lines.toggle(currentIndex)

    delegate: JsonTreeLine {
        tree: jsonTree
        onToggled: row => {
            jsonTree.currentIndex = row
            lines.toggle(row)
        }
    }
}
