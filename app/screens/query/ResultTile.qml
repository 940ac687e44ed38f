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

    // The result list the tile stands in, and where its tree starts in it.
    readonly property ListView list: ListView.view
    readonly property real treeTop: y + inset + documentTree.y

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
        // Only the lines within the list's view are built (the margins
        // shrink the tree's own view to the part of it on screen): a long
        // document lies mostly outside it, and a page of results would
        // otherwise build every line of every tile near the view. Nor does
        // the tree build ahead below it: the list already builds the tiles
        // ahead, and lines built ahead for a tile that goes (new results,
        // another view) were still being built, in vain, after it went.
        JsonTree {
            id: documentTree
            objectName: "documentTree"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            value: tile.document
            scrolls: false
            cacheBuffer: 0
            displayMarginBeginning: tile.list ? -Math.max(0, tile.list.contentY - tile.treeTop) : 0
            displayMarginEnd: tile.list ? -Math.max(0, tile.treeTop + height - tile.list.contentY
                                                         - tile.list.height) : 0
        }
    }
}
