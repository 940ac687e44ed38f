import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Grant access: one scope (a workspace, a project, every workspace) and read
// or read and write. Exactly one chip of each group is selected.
VeskDialog {
    id: dialog
    objectName: "grantDialog"
    onOpened: scopes.itemAt(0) ? scopes.itemAt(0).forceActiveFocus() : grantButton.forceActiveFocus()


    function submit() {
        dialog.question.submit()
        dialog.close()
    }

    component Choice: AbstractButton {
        id: chip
        property bool selected: false
        property bool mono: false
        implicitWidth: label.implicitWidth + 24
        implicitHeight: 32
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: selected
        // Enter confirms the dialog from any chip.
        signal submitted()
        Keys.onReturnPressed: submitted()
        Keys.onEnterPressed: submitted()
        background: Rectangle {
            radius: 16
            color: chip.selected ? VeskColors.primaryContainer : VeskColors.background
            border.width: chip.visualFocus ? 2 : 1
            border.color: chip.selected || chip.visualFocus ? VeskColors.accent : VeskColors.border
        }
        contentItem: Text {
            id: label
            text: chip.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: VeskColors.textPrimary
            font: chip.mono ? VeskTheme.mono(12) : VeskTheme.font(12.5)
        }
    }

    contentItem: ColumnLayout {
        implicitWidth: 420
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: dialog.question.title
            elide: Text.ElideRight
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        ConnectLabel {
            Layout.topMargin: 18
            text: "Workspace"
        }
        Flow {
            Layout.topMargin: 8
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                id: scopes
                model: dialog.question.choices
                delegate: Choice {
                    required property string label
                    required property string scope
                    required property bool isWorkspace
                    objectName: "scope_" + scope
                    text: label
                    mono: isWorkspace
                    selected: dialog.question.scope === scope
                    onClicked: dialog.question.scope = scope
                    onSubmitted: dialog.submit()
                }
            }
        }
        ConnectLabel {
            Layout.topMargin: 16
            text: "Access"
        }
        Flow {
            Layout.topMargin: 8
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.question.accessChoices
                delegate: Choice {
                    required property var modelData
                    objectName: "access_" + modelData.value
                    text: modelData.label
                    selected: dialog.question.access === modelData.value
                    onClicked: dialog.question.access = modelData.value
                    onSubmitted: dialog.submit()
                }
            }
        }
        RowLayout {
            Layout.topMargin: 22
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: dialog.close()
            }
            FilledButton {
                id: grantButton
                objectName: "confirmButton"
                text: dialog.question.confirmLabel
                onClicked: dialog.submit()
            }
        }
    }
}
