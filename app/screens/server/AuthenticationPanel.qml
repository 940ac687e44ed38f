import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Whether the server asks every connection for a password. The switch
// always shows the session's answer: it moves once the session has been
// read again after a change.
Panel {
    id: panel
    required property ServerScreenState server
    objectName: "authenticationPanel"
    implicitHeight: row.implicitHeight + 36

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 14
        IconTile {
            icon: panel.server.authIcon
            side: 36
            color: VeskColors.ofTone(panel.server.authTone)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                text: "Authentication"
                color: VeskColors.textPrimary
                font: VeskTheme.titleMedium
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "authText"
                Layout.fillWidth: true
                text: panel.server.authText
                wrapMode: Text.Wrap
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        VeskSwitch {
            id: toggle
            objectName: "authSwitch"
            focusPolicy: Qt.StrongFocus
            checked: panel.server.authRequired
            label: "Require authentication"
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => panel.server.authRequired)
                panel.server.setAuth(wanted)
            }
        }
    }
}
