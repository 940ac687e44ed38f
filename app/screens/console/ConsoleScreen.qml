import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The console: a terminal on the server's command language, and script files
// run statement by statement into the same output.
Item {
    id: screen
    objectName: "consoleScreen"
    required property Session session

    ConsoleScreenState {
        id: consoleState
        objectName: "consoleState"
        session: screen.session
        onCaretToEnd: terminal.input.cursorPosition = terminal.input.length
        onInputFocusRequested: terminal.input.forceActiveFocus()
        onScrollToEndRequested: terminal.scrollToEnd()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Console"
            subtitle: consoleState.subtitle
            icon: "terminal"

            FilledButton {
                objectName: "runFileButton"
                text: "Run a .vsk file"
                iconName: "description"
                enabled: !consoleState.busy
                onClicked: consoleState.runFile()
            }
            TextButton {
                objectName: "clearButton"
                text: "Clear"
                enabled: consoleState.hasEntries
                onClicked: consoleState.clear()
            }
        }

        ConsoleTerminal {
            id: terminal
            Layout.fillWidth: true
            Layout.fillHeight: true
            consoleState: consoleState
        }
    }

    Component.onCompleted: terminal.input.forceActiveFocus()
}
