import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// A new password for one account: one hidden field with a show/hide control.
// Enter or the button hands the text over; Cancel, Escape and a tap beside
// it change nothing.
VeskDialog {
    id: dialog
    objectName: "passwordDialog"
    onOpened: field.forceActiveFocus()


    function submit() {
        dialog.question.submit(field.text)
        dialog.close()
    }

    contentItem: ColumnLayout {
        implicitWidth: 360
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: dialog.question.title
            elide: Text.ElideRight
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        VeskTextField {
            id: field
            objectName: "newPasswordField"
            property bool shown: false
            Layout.topMargin: 16
            Layout.fillWidth: true
            icon: dialog.question.icon
            placeholderText: dialog.question.hint
            echoMode: shown ? TextInput.Normal : TextInput.Password
            passwordCharacter: "•"
            Accessible.name: dialog.question.hint
            Accessible.passwordEdit: !shown
            onAccepted: dialog.submit()
            trailing: IconButton {
                objectName: "showPasswordButton"
                iconName: field.shown ? "visibility_off" : "visibility"
                tip: field.shown ? "Hide password" : "Show password"
                onClicked: field.shown = !field.shown
            }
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
                onClicked: dialog.submit()
            }
        }
    }
}
