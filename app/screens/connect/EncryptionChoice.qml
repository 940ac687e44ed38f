import QtQuick
import QtQuick.Layouts
import Vesk.App

// Whether to encrypt the connection, with advice that follows the address.
Rectangle {
    id: choice
    required property ConnectScreenState state

    implicitHeight: column.implicitHeight + 26
    radius: 10
    color: VeskColors.alpha(VeskColors.background, 0.6)
    border.color: VeskColors.border
    border.width: 1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 14
        y: 13
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            // The switch beside it is named by it.
            VeskText {
                Layout.fillWidth: true
                Accessible.ignored: true
                text: "Encrypt the connection (TLS)"
                color: VeskColors.textPrimary
                font: VeskTheme.titleMedium
            }
            VeskSwitch {
                objectName: "tlsSwitch"
                label: "Encrypt the connection (TLS)"
                checked: choice.state.tls
                enabled: !choice.state.busy
                onToggled: choice.state.setTlsByUser(checked)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                name: choice.state.encryptionIcon
                size: 15
                color: VeskColors.ofTone(choice.state.encryptionTone)
            }
            VeskText {
                objectName: "encryptionHint"
                Layout.fillWidth: true
                text: choice.state.encryptionText
                wrapMode: Text.Wrap
                color: VeskColors.ofTone(choice.state.encryptionTone)
                font: VeskTheme.font(12.5)
                lineHeightMode: Text.FixedHeight
                lineHeight: 12.5 * 1.4
            }
        }
    }
}
