import QtQuick
import Vesk.App

// The head of an output entry: the prompt, the command as sent (wrapping),
// then for a script statement where it came from, and the time it took.
Item {
    id: head
    property string command
    property string source
    property string elapsed
    property real linePadding: 0
    readonly property Item textItem: commandText

    implicitHeight: commandText.height

    VeskText {
        id: prompt
        topPadding: head.linePadding
        text: "vesk> "
        color: VeskColors.accentLight
        font: VeskTheme.mono(13, Font.DemiBold)
    }
    ConsoleText {
        id: commandText
        objectName: "entryCommand"
        x: prompt.width
        width: parent.width - prompt.width - meta.width - 12
        topPadding: head.linePadding
        bottomPadding: head.linePadding
        text: head.command
        font: VeskTheme.mono(13, Font.DemiBold)
    }
    Row {
        id: meta
        anchors.right: parent.right
        y: prompt.baselineOffset - time.baselineOffset
        spacing: 10
        VeskText {
            visible: head.source !== ""
            text: head.source
            color: VeskColors.accent
            font: VeskTheme.mono(11)
        }
        VeskText {
            id: time
            objectName: "entryTime"
            text: head.elapsed
            color: VeskColors.textFaint
            font: VeskTheme.mono(11)
        }
    }
}
