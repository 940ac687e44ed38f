import QtQuick
import QtQuick.Layouts
import Vesk.App

// One statistic: icon and heading, the figure (with its sparkline), a bar
// when it is a fraction, and the caption.
Panel {
    id: tile
    required property string icon
    required property string heading
    required property string value
    required property string caption
    required property int accent
    required property bool hasValueTone
    required property int valueTone
    required property bool hasFraction
    required property real fraction
    required property bool hasSparkline
    required property var series
    required property string chartSummary
    required property bool compact
    required property int index

    readonly property color accentColor: VeskColors.ofTone(accent)
    readonly property color valueColor: hasValueTone ? VeskColors.ofTone(valueTone) : VeskColors.textPrimary

    objectName: "tile_" + heading
    Accessible.role: Accessible.Grouping
    Accessible.name: heading + ": " + value + ", " + caption

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: 10
            IconTile {
                icon: tile.icon
                side: 28
                color: tile.accentColor
            }
            Text {
                Layout.fillWidth: true
                text: tile.heading
                color: VeskColors.textMuted
                font: VeskTheme.font(12.5, Font.DemiBold)
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        RowLayout {
            Layout.topMargin: tile.compact ? 8 : 10
            Layout.fillWidth: true
            spacing: 14
            Text {
                objectName: "tileValue"
                text: tile.value
                color: tile.valueColor
                font: VeskTheme.font(tile.compact ? 20 : 26, Font.Bold, -0.6)
                Accessible.role: Accessible.StaticText
                Accessible.name: tile.heading + " " + text
            }
            Sparkline {
                objectName: "tileSparkline"
                visible: tile.hasSparkline
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                Layout.alignment: Qt.AlignVCenter
                values: tile.series
                color: tile.accentColor
                Accessible.role: Accessible.Chart
                Accessible.name: tile.heading + " history"
                Accessible.description: tile.chartSummary
            }
        }
        Item { Layout.fillHeight: true }
        Rectangle {
            visible: tile.hasFraction
            Layout.fillWidth: true
            Layout.bottomMargin: 9
            implicitHeight: 6
            radius: 3
            color: VeskColors.border
            Rectangle {
                id: bar
                height: parent.height
                radius: 3
                color: tile.hasValueTone ? tile.valueColor : VeskColors.accent
                width: parent.width * shown
                property real shown: 0
                Component.onCompleted: shown = Qt.binding(() => tile.fraction)
                Behavior on shown { NumberAnimation { duration: 420; easing.type: Easing.OutCubic } }
            }
        }
        Text {
            objectName: "tileCaption"
            Layout.fillWidth: true
            text: tile.caption
            color: VeskColors.textMuted
            font: VeskTheme.bodySmall
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
