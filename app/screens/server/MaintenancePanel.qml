import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Compaction, the integrity check and re-compression of the current
// workspace; one at a time, with the running one named beside a spinner.
Panel {
    id: panel
    required property ServerScreenState server
    objectName: "maintenancePanel"
    implicitHeight: body.implicitHeight + 36

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        PanelTitle {
            Layout.fillWidth: true
            title: "Maintenance"
        }
        Text {
            Layout.fillWidth: true
            text: panel.server.maintenanceText
            wrapMode: Text.Wrap
            color: VeskColors.textMuted
            font: VeskTheme.bodySmall
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10
            MaintenanceButton {
                objectName: "compact"
                text: "Compact now"
                iconName: "cleaning_services"
                tip: panel.server.compactTip
                buttonEnabled: panel.server.compactEnabled
                onClicked: panel.server.compact()
            }
            MaintenanceButton {
                objectName: "check"
                text: "Check integrity"
                iconName: "fact_check"
                buttonEnabled: panel.server.checkEnabled
                onClicked: panel.server.checkIntegrity()
            }
            MaintenanceButton {
                id: compress
                objectName: "compress"
                text: panel.server.compressionLabel
                iconName: "compress"
                tip: panel.server.compressTip
                buttonEnabled: panel.server.compressEnabled
                opensMenu: true
                onClicked: compressionMenu.open()

                VeskMenu {
                    id: compressionMenu
                    objectName: "compressionMenu"
                    title: "Compression"
                    width: 240
                    y: compress.height + 4
                    entries: panel.server.compressionChoices
                    onChosen: (index) => panel.server.compress(entries[index].value)
                }
            }
            Row {
                visible: panel.server.busy
                height: 38
                spacing: 8
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    padding: 0
                    running: parent.visible
                }
                Text {
                    objectName: "busyText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.server.busyText
                    color: VeskColors.textMuted
                    font: VeskTheme.bodySmall
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
