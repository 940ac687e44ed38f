import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// "Rename key": one field holding the current name. Rename or Enter answers
// with the field's text; Cancel, Escape and a tap beside it answer nothing.
VeskDialog {
    id: dialog
    objectName: "renameDialog"
    property string prefill
    width: 420
    onOpened: {
        field.forceActiveFocus();
        field.selectAll();
    }

    contentItem: ColumnLayout {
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
            objectName: "renameField"
            Layout.topMargin: 16
            Layout.fillWidth: true
            font: VeskTheme.mono(13.5)
            text: dialog.prefill
            Accessible.name: "New name"
            onAccepted: {
                dialog.question.submit(text);
                dialog.close();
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
                onClicked: {
                    dialog.question.submit(field.text);
                    dialog.close();
                }
            }
        }
    }
}
