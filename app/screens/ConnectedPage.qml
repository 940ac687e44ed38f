import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// What a connected session shows for now: who is connected to which server,
// and Disconnect.
Item {
    id: page
    objectName: "connectedPage"
    required property VeskStudioAppState app
    required property Session session

    ConnectedPageState {
        id: info
        session: page.session
    }

    Backdrop {
        anchors.fill: parent
        intensity: 0.7

        Panel {
            id: card
            anchors.centerIn: parent
            width: Math.min(560, parent.width - 48)
            height: column.implicitHeight + 2 * inset
            inset: 28
            transform: entrance.shift
            Entrance { id: entrance; target: card }

            ColumnLayout {
                id: column
                width: parent.width
                spacing: 0

                RowLayout {
                    spacing: 14
                    IconTile {
                        icon: "check_circle"
                        side: 44
                        color: VeskColors.success
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            objectName: "connectedTitle"
                            Layout.fillWidth: true
                            text: info.title
                            elide: Text.ElideRight
                            color: VeskColors.textPrimary
                            font: VeskTheme.headlineSmall
                        }
                        Text {
                            objectName: "connectedSubtitle"
                            Layout.fillWidth: true
                            text: info.subtitle
                            wrapMode: Text.Wrap
                            color: VeskColors.textMuted
                            font: VeskTheme.bodySmall
                        }
                    }
                }

                GridLayout {
                    Layout.topMargin: 24
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 18
                    rowSpacing: 12

                    component Caption: Text {
                        color: VeskColors.textFaint
                        font: VeskTheme.labelSmall
                    }
                    component Value: Text {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        color: VeskColors.textPrimary
                        font: VeskTheme.bodyMedium
                    }

                    Caption { text: "ACCOUNT" }
                    RowLayout {
                        spacing: 10
                        Value { Layout.fillWidth: false; text: info.account }
                        Tag { role: info.role }
                    }
                    Caption { text: "WORKSPACE" }
                    Value { text: info.workspace; font: VeskTheme.mono(13) }
                    Caption { text: "SERVER" }
                    Value { text: info.server }
                    Caption { text: "CONNECTION" }
                    RowLayout {
                        spacing: 6
                        Icon {
                            name: info.securityIcon
                            size: 15
                            color: info.securityColor
                        }
                        Value { text: info.security }
                    }
                }

                FilledButton {
                    objectName: "disconnectButton"
                    Layout.topMargin: 28
                    Layout.alignment: Qt.AlignRight
                    text: "Disconnect"
                    iconName: "logout"
                    onClicked: page.app._disconnect()
                }
            }
        }
    }
}
