import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Asked the first time a TLS server shows a certificate the system cannot
// verify. Only "Trust and connect" answers yes; a tap beside it does nothing.
VeskDialog {
    id: dialog
    objectName: "trustDialog"
    width: 460
    closePolicy: Popup.CloseOnEscape

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            spacing: 12
            Icon {
                name: "verified_user"
                size: 30
                color: VeskColors.accent
            }
            Text {
                Layout.fillWidth: true
                text: dialog.question.title
                color: VeskColors.textPrimary
                font: VeskTheme.titleLarge
            }
        }
        Text {
            objectName: "trustMessage"
            Layout.topMargin: 16
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: dialog.question.message
            color: VeskColors.textMuted
            font: VeskTheme.bodyMedium
            lineHeightMode: Text.FixedHeight
            lineHeight: 13.5 * 1.45
        }
        Rectangle {
            Layout.topMargin: 14
            Layout.fillWidth: true
            implicitHeight: fingerprint.implicitHeight + 24
            radius: 8
            color: VeskColors.background
            border.color: VeskColors.border
            border.width: 1
            TextEdit {
                id: fingerprint
                objectName: "fingerprint"
                anchors.fill: parent
                anchors.margins: 12
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                text: dialog.question.fingerprint
                color: VeskColors.accentLight
                selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
                font: VeskTheme.mono(12.5)
            }
        }
        Text {
            Layout.topMargin: 14
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "On the server, run \"vazari tls\" and check that it shows the same fingerprint. Vesk Studio will remember it and warn you if it ever changes."
            color: VeskColors.textFaint
            font: VeskTheme.bodySmall
            lineHeightMode: Text.FixedHeight
            lineHeight: 12.5 * 1.45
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
                objectName: "trustButton"
                text: "Trust and connect"
                onClicked: { dialog.question.answer(true); dialog.close() }
            }
        }
    }
}
