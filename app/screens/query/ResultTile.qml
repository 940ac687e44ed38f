import QtQuick
import QtQuick.Layouts
import Vesk.App

// One document of a query result: its key, for a similarity result its score
// (a bar and its text), and the document as a folding tree.
Panel {
    id: tile
    required property string key
    required property bool hasScore
    required property string scoreText
    required property bool barShown
    required property real bar
    required property string description
    required property jsonTreeValue document
    required property int index

    objectName: "resultTile_" + key
    implicitHeight: column.implicitHeight + 2 * inset
    Accessible.role: Accessible.ListItem
    Accessible.name: key
    Accessible.description: description

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: tile.key
                elide: Text.ElideRight
                color: VeskColors.textPrimary
                font: VeskTheme.mono(13.5, Font.DemiBold)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                objectName: "scoreBar"
                visible: tile.barShown
                implicitWidth: 90
                implicitHeight: 5
                radius: 2.5
                color: VeskColors.border
                Rectangle {
                    width: parent.width * tile.bar
                    height: parent.height
                    radius: 2.5
                    color: VeskColors.accent
                }
            }
            Text {
                objectName: "scoreText"
                visible: tile.scoreText !== ""
                text: tile.scoreText
                color: VeskColors.accent
                font: VeskTheme.mono(12)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        // As tall as its open lines: the result list scrolls, not the tile.
        JsonTree {
            objectName: "documentTree"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            value: tile.document
            scrolls: false
        }
    }
}
