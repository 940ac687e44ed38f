import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// "New key": a name, a kind, a value and an optional expiry. It closes with
// the created key's name (created()), or with nothing on Cancel or Escape.
VeskDialog {
    id: dialog
    objectName: "newKeyDialog"
    required property Session session
    signal created(string name)

    title: "New key"
    width: 480
    // The style's own top padding, as the dialog was first drawn.
    topPadding: 20
    closePolicy: newKey.creating ? Popup.NoAutoClose : Popup.CloseOnEscape
    onOpened: nameField.forceActiveFocus()

    NewKeyState {
        id: newKey
        objectName: "newKeyState"
        session: dialog.session
        onCreated: name => {
            dialog.created(name);
            dialog.close();
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Text {
            Layout.fillWidth: true
            text: dialog.title
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }

        DialogCaption {
            text: "Name"
            Layout.topMargin: 18
        }
        VeskTextField {
            id: nameField
            objectName: "newKeyName"
            Layout.fillWidth: true
            font: VeskTheme.mono(13.5)
            placeholderText: "user:1"
            Accessible.name: "Name"
            text: newKey.name
            enabled: !newKey.creating
            onTextEdited: newKey.name = text
            onAccepted: newKey.create()
        }

        DialogCaption {
            text: "Type"
            Layout.topMargin: 16
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: newKey.kinds
                delegate: KindChip {
                    required property string modelData
                    kind: modelData
                    chosen: newKey.kind === modelData
                    enabled: !newKey.creating
                    onPicked: newKey.chooseKind(modelData)
                }
            }
        }

        DialogCaption {
            text: "Value"
            Layout.topMargin: 16
        }
        ValueEditor {
            objectName: "newKeyValue"
            Layout.fillWidth: true
            kind: newKey.kind
            value: newKey.value
            editable: !newKey.creating
            fillsHeight: false
        }

        DialogCaption {
            text: "Expiry (optional)"
            Layout.topMargin: 16
        }
        VeskTextField {
            objectName: "newKeyExpiry"
            Layout.preferredWidth: 220
            placeholderText: "Never"
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator {
                regularExpression: /[0-9]*/
            }
            Accessible.name: "Expiry in seconds (optional)"
            text: newKey.expiryText
            enabled: !newKey.creating
            onTextEdited: newKey.expiryText = text
            onAccepted: newKey.create()
            // The field's name already says it.
            trailing: Text {
                Accessible.ignored: true
                text: "seconds"
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                rightPadding: 8
            }
        }

        Notice {
            objectName: "newKeyError"
            Layout.topMargin: 16
            Layout.fillWidth: true
            visible: newKey.hasError
            text: newKey.error
            tint: VeskColors.danger
            icon: "error_outline"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            Layout.topMargin: 22
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: "Cancel"
                enabled: !newKey.creating
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "createButton"
                text: "Create"
                enabled: !newKey.creating
                onClicked: newKey.create()
            }
        }
    }
}
