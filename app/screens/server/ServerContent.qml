import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The figures once the first answer is in: overview, charts, details,
// maintenance, authentication and where the data lives, one under another.
Flickable {
    id: page
    required property ServerScreenState server
    required property Session session

    contentWidth: width
    contentHeight: column.implicitHeight + 28
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { Accessible.name: "Server details" }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 16

        TileGrid {
            Layout.fillWidth: true
            objectName: "overviewTiles"
            server: page.server
            tiles: page.server.overview
            tileHeight: 152
            entranceIndex: 0
        }
        ServerCharts {
            Layout.fillWidth: true
            server: page.server
            session: page.session
        }
        TileGrid {
            Layout.fillWidth: true
            objectName: "detailTiles"
            server: page.server
            tiles: page.server.details
            tileHeight: 118
            entranceIndex: 4
        }
        MaintenancePanel {
            Layout.fillWidth: true
            server: page.server
        }
        AuthenticationPanel {
            visible: page.server.showsAuth
            Layout.fillWidth: true
            server: page.server
        }
        Panel {
            Layout.fillWidth: true
            implicitHeight: location.implicitHeight + 36
            ColumnLayout {
                id: location
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8
                Text {
                    text: "Storage location"
                    color: VeskColors.textPrimary
                    font: VeskTheme.titleMedium
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                TextEdit {
                    objectName: "storagePath"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    text: page.server.storagePath
                    color: VeskColors.textMuted
                    font: VeskTheme.mono(12.5)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Storage location: " + text
                }
            }
        }
    }
}
