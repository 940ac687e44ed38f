import QtQuick
import Vesk.App

// Tiles in rows of four, two or one by the width, 14 apart both ways.
Flow {
    id: grid
    required property ServerScreenState server
    required property var tiles
    property real tileHeight: 152
    property int entranceIndex: 0
    readonly property int columns: server.gridColumns(width)
    readonly property real tileWidth: server.tileWidth(width, columns)

    spacing: 14
    transform: entrance.shift

    Entrance {
        id: entrance
        target: grid
        index: grid.entranceIndex
    }

    Repeater {
        model: grid.tiles
        delegate: StatTileView {
            width: grid.tileWidth
            height: grid.tileHeight
        }
    }
}
