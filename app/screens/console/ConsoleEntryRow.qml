import QtQuick
import Vesk.App

// One row of the console's output: the head of an entry (prompt, command,
// source, time) or one of its reply lines, with the entry's bar on the left.
// Rows of an entry just added play the entrance together.
Item {
    id: entryRow
    required property int index
    required property string kind
    required property string text
    required property bool isError
    required property bool failed
    required property string source
    required property string elapsed
    required property bool gapAbove
    required property bool fresh
    required property int selectionStart
    required property int selectionEnd
    property real linePadding: 0

    // Read by the selector: which row this is and the text it selects in.
    readonly property int row: index
    readonly property Item textItem: part.item ? part.item.textItem : null
    readonly property real gap: gapAbove ? 12 : 0

    height: gap + part.height + (kind === "head" ? 4 : 0)

    function showSelection() { if (textItem) textItem.select(Math.max(0, selectionStart), Math.max(0, selectionEnd)) }
    onSelectionStartChanged: showSelection()
    onSelectionEndChanged: showSelection()
    onTextItemChanged: showSelection()

    // The list reuses rows that scroll away for the rows that come in: a row
    // leaves in its final look and comes back with its new row's selection
    // and, for an entry just added, its entrance.
    ListView.onPooled: entrance.complete()
    ListView.onReused: { showSelection(); if (fresh) entrance.restart() }

    Item {
        id: body
        y: entryRow.gap
        width: parent.width
        height: parent.height - entryRow.gap
        transform: entrance.shift

        Entrance {
            id: entrance
            target: body
            running: entryRow.fresh
        }

        Rectangle {
            width: 2
            height: parent.height
            color: entryRow.failed ? VeskColors.alpha(VeskColors.danger, 0.7) : VeskColors.alpha(VeskColors.accent, 0.45)
        }

        Loader {
            id: part
            x: 14
            width: parent.width - 14
            sourceComponent: entryRow.kind === "head" ? head : entryRow.kind === "line" ? line : empty
        }
    }

    Component {
        id: head
        ConsoleHeadRow {
            command: entryRow.text
            source: entryRow.source
            elapsed: entryRow.elapsed
            linePadding: entryRow.linePadding
        }
    }
    Component {
        id: line
        Item {
            readonly property Item textItem: lineText
            implicitHeight: lineText.height
            ConsoleText {
                id: lineText
                width: parent.width
                topPadding: entryRow.linePadding
                bottomPadding: entryRow.linePadding
                text: entryRow.text
                color: entryRow.isError ? VeskColors.danger : VeskColors.terminalText
            }
        }
    }
    Component {
        id: empty
        Item {
            readonly property Item textItem: null
            implicitHeight: noOutput.height
            VeskText {
                id: noOutput
                topPadding: entryRow.linePadding
                bottomPadding: entryRow.linePadding
                text: entryRow.text
                color: VeskColors.textFaint
                font: VeskTheme.mono(13)
            }
        }
    }
}
