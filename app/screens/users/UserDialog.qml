import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// New user: a name, a password and a role. The checks run in the state; the
// dialog stays open with their message until they pass. Enter in the
// password field submits; Cancel, Escape and a tap beside it create nothing.
VeskDialog {
    id: dialog
    objectName: "userDialog"
    onOpened: nameField.forceActiveFocus()


    function submit() {
        if (dialog.question.submit(nameField.text, passwordField.text))
            dialog.close()
    }

    contentItem: ColumnLayout {
        implicitWidth: 420
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: dialog.question.title
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        ConnectLabel {
            Layout.topMargin: 18
            text: "User name"
        }
        VeskTextField {
            id: nameField
            objectName: "userNameField"
            Layout.topMargin: 6
            Layout.fillWidth: true
            placeholderText: "orvan"
            Accessible.name: "User name"
            KeyNavigation.tab: passwordField
            onAccepted: passwordField.forceActiveFocus()
        }
        ConnectLabel {
            Layout.topMargin: 14
            text: "Password"
        }
        VeskTextField {
            id: passwordField
            objectName: "userPasswordField"
            property bool shown: false
            Layout.topMargin: 6
            Layout.fillWidth: true
            placeholderText: "Password"
            echoMode: shown ? TextInput.Normal : TextInput.Password
            passwordCharacter: "•"
            Accessible.name: "Password"
            Accessible.passwordEdit: !shown
            onAccepted: dialog.submit()
            trailing: IconButton {
                objectName: "showPasswordButton"
                iconName: passwordField.shown ? "visibility_off" : "visibility"
                tip: passwordField.shown ? "Hide password" : "Show password"
                onClicked: passwordField.shown = !passwordField.shown
            }
        }
        ConnectLabel {
            Layout.topMargin: 14
            text: "Role"
        }
        Repeater {
            model: dialog.question.roles
            delegate: AbstractButton {
                id: row
                required property var modelData
                required property int index
                readonly property bool selected: dialog.question.role === modelData.role
                objectName: "roleRow_" + modelData.role
                Layout.topMargin: 6
                Layout.fillWidth: true
                implicitHeight: 46
                focusPolicy: Qt.StrongFocus
                text: modelData.role
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.role
                Accessible.description: modelData.description
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: dialog.question.role = modelData.role
                Keys.onReturnPressed: dialog.submit()
                Keys.onEnterPressed: dialog.submit()

                background: Rectangle {
                    radius: 8
                    color: row.selected ? VeskColors.primaryContainer : VeskColors.background
                    border.width: row.visualFocus ? 2 : 1
                    border.color: row.selected || row.visualFocus ? VeskColors.accent : VeskColors.border
                }
                contentItem: RowLayout {
                    spacing: 10
                    Item { implicitWidth: 2 }
                    Icon {
                        name: row.selected ? "radio_button_checked" : "radio_button_unchecked"
                        size: 18
                        color: row.selected ? VeskColors.accent : VeskColors.textFaint
                    }
                    Item {
                        implicitWidth: 78
                        implicitHeight: 22
                        Tag { role: row.modelData.role; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.description
                        elide: Text.ElideRight
                        color: VeskColors.textMuted
                        font: VeskTheme.font(12.5)
                    }
                    // The same room after the description as before the icon.
                    Item { implicitWidth: 2 }
                }
            }
        }
        Notice {
            objectName: "userDialogProblem"
            visible: dialog.question.problem !== ""
            Layout.topMargin: 14
            Layout.fillWidth: true
            text: dialog.question.problem
            tint: VeskColors.danger
            icon: "error_outline"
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
