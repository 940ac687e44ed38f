import QtQuick
import QtQuick.Layouts
import Vesk.App

// Disk usage beside the changes per minute (2 parts to 3) from 900 wide,
// one above the other below that.
Item {
    id: charts
    required property ServerScreenState server
    required property Session session
    readonly property bool sideBySide: server.chartsSideBySide(width)
    readonly property real diskWidth: sideBySide ? (width - 14) * 2 / 5 : width

    implicitHeight: sideBySide ? 230 : 230 * 2 + 14
    transform: entrance.shift

    Entrance {
        id: entrance
        target: charts
        index: 2
    }

    DiskUsagePanel {
        x: 0
        y: 0
        width: charts.diskWidth
        height: 230
        server: charts.server
    }
    ChangesPanel {
        x: charts.sideBySide ? charts.diskWidth + 14 : 0
        y: charts.sideBySide ? 0 : 230 + 14
        width: charts.sideBySide ? charts.width - charts.diskWidth - 14 : charts.width
        height: 230
        server: charts.server
    }
}
