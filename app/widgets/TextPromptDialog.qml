import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// A dialog that asks for one line of text (a new workspace's name, a
// password): the confirming button or Enter answers with the text; Cancel,
// Escape and a tap beside it answer nothing.
VeskDialog {
    id: dialog
    objectName: "promptDialog"
    width: 360
    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0
        VeskText {
            objectName: "promptTitle"
            Layout.fillWidth: true
            text: dialog.question.title
            elide: Text.ElideRight
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        VeskText {
            objectName: "promptMessage"
            Layout.topMargin: 10
            Layout.fillWidth: true
            text: dialog.question.message
            wrapMode: Text.Wrap
            color: VeskColors.textMuted
            font: VeskTheme.bodySmall
            lineHeightMode: Text.FixedHeight
            lineHeight: 12.5 * 1.45
        }
        VeskTextField {
            id: field
            objectName: "promptField"
            Layout.topMargin: 16
            Layout.fillWidth: true
            icon: dialog.question.icon
            placeholderText: dialog.question.hint
            echoMode: dialog.question.secret ? TextInput.Password : TextInput.Normal
            onAccepted: { dialog.question.submit(text); dialog.close() }
        }
        RowLayout {
            Layout.topMargin: 20
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "confirmButton"
                text: dialog.question.confirmLabel
                onClicked: { dialog.question.submit(field.text); dialog.close() }
            }
        }
    }
}
