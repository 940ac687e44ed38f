import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// "Expiry": the seconds after which the key deletes itself, digits only.
// Apply or Enter answers with the field's text; Cancel, Escape and a tap
// beside it answer nothing.
VeskDialog {
    id: dialog
    objectName: "expiryDialog"
    property string prefill
    width: 360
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
        VeskText {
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
            objectName: "expiryField"
            Layout.topMargin: 16
            Layout.fillWidth: true
            text: dialog.prefill
            placeholderText: dialog.question.hint
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator {
                regularExpression: /[0-9]*/
            }
            Accessible.name: "Seconds"
            onAccepted: {
                dialog.question.submit(text);
                dialog.close();
            }
            // The field's name already says it.
            trailing: Text {
                Accessible.ignored: true
                text: "seconds"
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                rightPadding: 8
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
