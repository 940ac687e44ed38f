import QtQuick
import QtQuick.Layouts
import Vesk.App

// The bar under the working screen: connected, the encryption, the last
// pushed change and the server.
Item {
    id: bar
    objectName: "statusBar"
    required property Session session
    implicitHeight: 30

    StatusBarState {
        id: status
        objectName: "statusBarState"
        session: bar.session
    }

    Rectangle {
        anchors.fill: parent
        color: VeskColors.alpha(VeskColors.background, 0.55)
    }
    Rectangle {
        width: parent.width
        height: 1
        color: VeskColors.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 1
        spacing: 8

        Item {
            implicitWidth: 7
            implicitHeight: 7
            SoftGlow {
                anchors.fill: dot
                glowRadius: 4
                cornerRadius: 3.5 + 4
                color: VeskColors.alpha(VeskColors.success, 0.55)
            }
            Rectangle {
                id: dot
                anchors.fill: parent
                radius: 3.5
                color: VeskColors.success
            }
        }
        VeskText {
            text: "Connected"
            color: VeskColors.textMuted
            font: VeskTheme.font(12, Font.Medium)
        }

        RowLayout {
            objectName: "encryption"
            Layout.leftMargin: 10
            visible: status.encryptionShown
            spacing: 5
            Icon {
                name: status.encryptionIcon
                size: 13
                color: VeskColors.ofTone(status.encryptionTone)
            }
            VeskText {
                objectName: "encryptionText"
                Accessible.description: status.encryptionTip
                text: status.encryptionText
                color: VeskColors.ofTone(status.encryptionTone)
                font: VeskTheme.font(12, Font.Medium)
            }
            HoverHandler {
                id: lockHover
            }
            VeskToolTip {
                visible: lockHover.hovered
                text: status.encryptionTip
            }
        }

        RowLayout {
            objectName: "lastEvent"
            Layout.leftMargin: 12
            Layout.fillWidth: true
            visible: status.hasLastEvent
            spacing: 5
            Icon {
                name: "bolt"
                size: 14
                color: VeskColors.accentLight
            }
            VeskText {
                objectName: "lastEventText"
                Layout.fillWidth: true
                text: status.lastEvent
                elide: Text.ElideRight
                maximumLineCount: 1
                color: VeskColors.textMuted
                font: VeskTheme.mono(11.5)
            }
        }
        Item {
            Layout.fillWidth: true
            visible: !status.hasLastEvent
        }

        VeskText {
            objectName: "serverLine"
            Layout.leftMargin: 12
            text: status.server
            color: VeskColors.textFaint
            font: VeskTheme.mono(11.5)
        }
    }
}
