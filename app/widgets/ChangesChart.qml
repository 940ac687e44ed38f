import QtQuick
import Vesk.App

// Changes per minute as bars, with the scale on the left, the minutes under
// the bars and a tooltip for the bar pointed at. Its summary (the busiest
// minute) is what a screen reader says for it.
Item {
    id: chart
    property alias counts: bars.counts
    property string summary
    readonly property int pointed: hover.hovered ? bars.barAt(hover.point.position.x, hover.point.position.y) : -1

    Accessible.role: Accessible.Chart
    Accessible.name: "Changes per minute"
    Accessible.description: summary

    ChangesBars {
        id: bars
        anchors.fill: parent
    }

    // The scale and the minutes are read through the chart's summary, not
    // one number at a time.
    Repeater {
        model: bars.ticks
        delegate: Text {
            required property int modelData
            Accessible.ignored: true
            x: 0
            width: ChangesBars.leftAxis - 6
            y: bars.valueY(modelData) - height / 2
            horizontalAlignment: Text.AlignRight
            text: modelData
            color: VeskColors.textFaint
            font: VeskTheme.font(10.5)
        }
    }
    Repeater {
        model: bars.counts.length
        delegate: Text {
            required property int index
            Accessible.ignored: true
            x: bars.barCentre(index) - width / 2
            y: bars.plotHeight + 5
            text: bars.axisLabel(index)
            color: VeskColors.textFaint
            font: VeskTheme.font(10.5)
        }
    }

    HoverHandler {
        id: hover
    }

    Rectangle {
        visible: chart.pointed >= 0
        x: Math.max(0, Math.min(chart.width - width, bars.barCentre(Math.max(0, chart.pointed)) - width / 2))
        y: Math.max(0, bars.valueY(bars.counts[Math.max(0, chart.pointed)] || 0) - height - 6)
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 10
        radius: 6
        color: VeskColors.overlay
        Text {
            id: tip
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignHCenter
            text: chart.pointed >= 0 ? bars.tooltip(chart.pointed) : ""
            color: VeskColors.textPrimary
            font: VeskTheme.font(11.5)
        }
    }
}
