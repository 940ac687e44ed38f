import QtQuick
import QtQuick.Layouts
import Vesk.App

// What the console shows before the first command: how it works and five
// commands to start with.
EmptyState {
    id: welcome
    objectName: "consoleWelcome"
    property var suggestions: []
    property bool busy: false
    signal chosen(string text)

    icon: "terminal"
    title: "Run a command"
    message: "Use the arrow keys to recall previous commands. Try one of these:"

    ColumnLayout {
        spacing: 6
        Repeater {
            model: welcome.suggestions
            delegate: ConsoleSuggestion {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                enabled: !welcome.busy
                onClicked: welcome.chosen(modelData)
            }
        }
    }
}
