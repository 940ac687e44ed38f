import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The question before a destructive step. Yes only for the red button;
// Cancel, Escape and a tap beside the dialog are no.
VeskDialog {
    id: dialog
    objectName: "confirmDialog"

    contentItem: ColumnLayout {
        spacing: 0
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "warning"
            size: 28
            color: VeskColors.danger
        }
        VeskText {
            Layout.topMargin: 12
            Layout.alignment: Qt.AlignHCenter
            text: dialog.question.title
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        VeskText {
            Layout.topMargin: 8
            Layout.preferredWidth: 380
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.question.message
            color: VeskColors.textMuted
            font: VeskTheme.bodyMedium
            lineHeightMode: Text.FixedHeight
            lineHeight: 13.5 * 1.45
        }
        RowLayout {
            Layout.topMargin: 22
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: "Cancel"
                focus: true
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "confirmButton"
                danger: true
                text: dialog.question.confirmLabel
                onClicked: { dialog.question.answer(true); dialog.close() }
            }
        }
    }
}
