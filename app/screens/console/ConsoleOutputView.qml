import QtQuick
import QtQuick.Controls
import Vesk.App

// The console's output: one list row per command head and reply line, built
// only while on screen, with a selection that runs across rows.
Item {
    id: view
    required property ConsoleOutput output

    function scrollToEnd() { Qt.callLater(list.showEnd) }

    FontMetrics {
        id: metrics
        font: VeskTheme.mono(13)
    }

    ListView {
        id: list
        objectName: "consoleOutputList"
        // Rows are a line of monospaced text 1.5 lines high; the text sits in
        // the middle of that.
        readonly property real linePadding: Math.max(0, (13 * 1.5 - metrics.height) / 2)

        anchors.fill: parent
        model: view.output
        topMargin: 16
        bottomMargin: 16
        leftMargin: 16
        rightMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true

        // The last row, and the margin under it.
        function showEnd() { positionViewAtEnd(); contentY = Math.max(contentY, originY + contentHeight + bottomMargin - height) }
        ScrollBar.vertical: ScrollBar {
            objectName: "consoleScrollBar"
            Accessible.name: "Console output"
        }

        delegate: ConsoleEntryRow {
            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            linePadding: ListView.view.linePadding
        }
    }

    ConsoleSelector {
        objectName: "consoleSelector"
        anchors.fill: list
        anchors.rightMargin: 14
        view: list
        output: view.output
    }
}
