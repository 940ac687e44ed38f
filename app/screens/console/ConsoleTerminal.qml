import QtQuick
import QtQuick.Layouts
import Vesk.App

// The terminal panel: a near-black rounded card with a window-like title
// bar, the output (or the welcome view while there is none) and the input.
Item {
    id: terminal
    objectName: "consoleTerminal"
    required property ConsoleScreenState consoleState
    readonly property alias input: inputRow.field

    function scrollToEnd() { output.scrollToEnd() }

    SoftGlow {
        anchors.fill: card
        anchors.topMargin: 12
        glowRadius: 26
        spread: 0.05
        cornerRadius: 14 + 26
        color: VeskColors.terminalShadow
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: VeskColors.terminal
        border.color: VeskColors.border
        border.width: 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        ConsoleTitleBar {
            Layout.fillWidth: true
            text: terminal.consoleState.titleBarText
        }

        // The title bar and the input row keep clear of the rounded corners,
        // so a plain rectangular clip is enough here.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ConsoleOutputView {
                id: output
                anchors.fill: parent
                visible: terminal.consoleState.hasEntries
                output: terminal.consoleState.output
            }
            Loader {
                anchors.fill: parent
                active: !terminal.consoleState.hasEntries
                sourceComponent: ConsoleWelcome {
                    suggestions: terminal.consoleState.suggestions
                    busy: terminal.consoleState.busy
                    onChosen: (text) => terminal.consoleState.runText(text)
                }
            }
        }

        ConsoleInputRow {
            id: inputRow
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            consoleState: terminal.consoleState
        }
    }
}
