import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Asked the first time a TLS server shows a certificate the system cannot
// verify. Only "Trust and connect" answers yes; a tap beside it does nothing.
// The keyboard starts on "Cancel", the answer that risks nothing. The
// fingerprint wraps only after a colon, never inside a byte, and copies
// without the break marks that allow it.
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
            VeskText {
                Layout.fillWidth: true
                text: dialog.question.title
                color: VeskColors.textPrimary
                font: VeskTheme.titleLarge
            }
        }
        VeskText {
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
                // A zero-width space after each colon is the only place a
                // line may break.
                wrapMode: TextEdit.Wrap
                text: Fingerprint.wrappable(dialog.question.fingerprint)
                Accessible.role: Accessible.StaticText
                Accessible.name: dialog.question.fingerprint
                Keys.onPressed: (event) => {
                    if (event.matches(StandardKey.Copy)) {
                        copier.text = Fingerprint.plain(fingerprint.selectedText)
                        copier.selectAll()
                        copier.copy()
                        event.accepted = true
                    }
                }
                color: VeskColors.accentLight
                selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
                font: VeskTheme.mono(12.5)
            }
            // Puts the plain fingerprint on the clipboard (Qt Quick has no
            // clipboard of its own).
            TextEdit {
                id: copier
                visible: false
                Accessible.ignored: true
            }
        }
        VeskText {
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
                focus: true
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
