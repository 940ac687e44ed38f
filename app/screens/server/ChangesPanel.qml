import QtQuick
import QtQuick.Layouts
import Vesk.App

// Changes per minute in the current workspace over the last 15 minutes.
Panel {
    id: panel
    required property ServerScreenState server
    objectName: "changesPanel"

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PanelTitle {
                Layout.fillWidth: true
                title: "Changes"
                subtitle: panel.server.changesSubtitle
            }
            Tag {
                objectName: "clientsTag"
                Layout.alignment: Qt.AlignTop
                label: panel.server.clientsText
                color: VeskColors.accent
                dot: true
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
        }
        ChangesChart {
            objectName: "changesChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            counts: panel.server.changeCounts
            summary: panel.server.changesSummary
        }
    }
}
