import QtQuick
import QtQuick.Layouts
import Vesk.App

// A caption over a single-line input in the monospaced face. Enter in it
// submits; the input is named by its caption for screen readers.
ColumnLayout {
    id: input
    property string label
    property string hint
    property alias text: field.text
    property alias field: field
    signal edited(string text)
    signal submitted()

    spacing: 6

    QueryLabel {
        text: input.label
    }
    VeskTextField {
        id: field
        Layout.fillWidth: true
        font: VeskTheme.mono(13)
        placeholderText: input.hint
        selectByMouse: true
        Accessible.name: input.label
        Accessible.description: input.hint
        onTextEdited: input.edited(text)
        onAccepted: input.submitted()
    }
}
