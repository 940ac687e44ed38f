import QtQuick
import Vesk.App

// A ring chart with a large label in its centre and a small one under it.
// Its summary is what a screen reader says for it.
Item {
    id: donut
    property real size: 140
    property alias values: ring.values
    property alias colors: ring.colors
    property string center
    property string caption
    property string summary

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Chart
    Accessible.name: summary !== "" ? summary : center + " " + caption

    DonutRing {
        id: ring
        anchors.fill: parent
        emptyColor: VeskColors.border
    }
    Column {
        anchors.centerIn: parent
        spacing: 0
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: donut.center
            color: VeskColors.textPrimary
            font: VeskTheme.font(20, Font.Bold, -0.5)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: donut.caption
            color: VeskColors.textMuted
            font: VeskTheme.font(11)
        }
    }
}
