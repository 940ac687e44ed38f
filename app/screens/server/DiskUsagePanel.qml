import QtQuick
import QtQuick.Layouts
import Vesk.App

// What the data file holds: live data and what compaction would reclaim.
Panel {
    id: panel
    required property ServerScreenState server
    objectName: "diskUsagePanel"

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        PanelTitle {
            Layout.fillWidth: true
            title: "Disk usage"
            subtitle: "What the data file holds"
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20
            Donut {
                objectName: "diskDonut"
                Layout.alignment: Qt.AlignVCenter
                size: 140
                values: [panel.server.diskLive, panel.server.diskReclaimable]
                colors: [VeskColors.accent, VeskColors.warning]
                center: panel.server.diskCentre
                caption: "live"
                summary: panel.server.diskSummary
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 10
                LegendRow {
                    Layout.fillWidth: true
                    swatch: VeskColors.accent
                    label: "Live data"
                    value: panel.server.diskLiveText
                }
                LegendRow {
                    Layout.fillWidth: true
                    swatch: VeskColors.warning
                    label: "Reclaimable"
                    value: panel.server.diskReclaimableText
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: VeskColors.border
                }
                LegendRow {
                    Layout.fillWidth: true
                    swatch: VeskColors.borderStrong
                    label: "File size"
                    value: panel.server.diskFileText
                }
            }
        }
    }
}
