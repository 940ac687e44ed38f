import QtQuick
import QtQuick.Controls
import Vesk.App

// The editor of one value as text, drawn for its kind: a notice for null,
// the two segments "true" and "false" for a boolean, a field in the
// monospaced face for everything else (several lines for text, arrays,
// objects and bytes). The text lives in a ValueText its owner keeps and
// reads to save; every change the user makes goes there and raises edited().
//
//     ValueEditor {
//         kind: detail.kind; value: detail.valueText; editable: detail.canEdit
//         fillsHeight: true; onEdited: detail.clearError()
//     }
//
// A value too large to lay out at once shows its beginning, read-only, and a
// button that loads the whole of it.
Item {
    id: editor
    property string kind: "string"
    property ValueText value
    property bool editable: true
    // The key detail gives the editor all of its space; the new-key dialog
    // lets a multi-line field grow with its text from four lines.
    property bool fillsHeight: false
    // The field, for a caller that moves the focus into the editor.
    readonly property Item field: body.item

    signal edited()

    implicitWidth: 320
    implicitHeight: body.implicitHeight

    ValueEditorState {
        id: rules
        kind: editor.kind
    }

    Connections {
        target: editor.value
        function onEdited() { editor.edited() }
    }

    Loader {
        id: body
        width: parent.width
        height: editor.fillsHeight && rules.multiLine ? parent.height : implicitHeight
        sourceComponent: rules.control === ValueEditorState.NullNotice ? nullNotice
                         : rules.control === ValueEditorState.TrueFalse ? trueFalse
                         : rules.control === ValueEditorState.MultiLineText ? manyLines
                         : oneLine
    }

    Component {
        id: nullNotice
        Row {
            spacing: 8
            Icon {
                name: "info_outline"
                size: 16
                color: VeskColors.textMuted
            }
            Text {
                width: editor.width - 24
                text: rules.nullNotice
                wrapMode: Text.Wrap
                color: VeskColors.textMuted
                font: VeskTheme.bodyMedium
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: trueFalse
        ValueEditorTrueFalse {
            chosenTrue: editor.value ? rules.isTrue(editor.value.text) : false
            enabled: editor.editable
            onChosen: truth => editor.value.edit(truth ? "true" : "false")
        }
    }

    Component {
        id: oneLine
        VeskTextField {
            id: lineField
            objectName: "valueField"
            font: VeskTheme.mono(13.5)
            placeholderText: rules.hint
            readOnly: !editor.editable
            Accessible.name: rules.hint
            Accessible.description: "Value"
            // Set from the owner's text, not bound to it: the number filter
            // puts back what it dropped without losing the link.
            Component.onCompleted: text = editor.value ? editor.value.text : ""
            Connections {
                target: editor.value
                function onTextChanged() {
                    if (lineField.text !== editor.value.text)
                        lineField.text = editor.value.text
                }
            }
            onTextEdited: {
                let kept = text
                if (rules.numeric) {
                    kept = rules.numberEdit(editor.value.text, text)
                    if (kept !== text) {
                        const cursor = cursorPosition - (text.length - kept.length)
                        text = kept
                        cursorPosition = Math.max(0, cursor)
                    }
                }
                editor.value.edit(kept)
            }
        }
    }

    Component {
        id: manyLines
        ValueEditorLines {
            value: editor.value
            hint: rules.hint
            editable: editor.editable
            fillsHeight: editor.fillsHeight
            minimumLines: 4
        }
    }
}
