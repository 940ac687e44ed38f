import QtQuick
import QtQuick.Layouts
import Vesk.App

// One entry of the feed on the time line: a node on the rail with the
// kind's icon, and a card with the title, the second line and the time.
Item {
    id: tile
    required property string kind
    required property string title
    required property bool isAlert
    required property string icon
    required property int tone
    required property string secondLine
    required property string timeText
    required property string accessibleText
    required property int index
    property bool first: false
    property bool last: false
    readonly property color tint: VeskColors.ofTone(tone)

    objectName: "activityTile_" + index
    implicitHeight: card.height + 10
    transform: entrance.shift

    Entrance {
        id: entrance
        target: tile
        index: tile.index
    }
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleText

    Rectangle {
        objectName: "railLine"
        x: 20 - width / 2
        y: tile.first ? 22 : 0
        width: 1.5
        height: tile.last ? 22 : tile.height - y
        color: VeskColors.border
    }
    SoftGlow {
        visible: tile.isAlert
        anchors.fill: node
        glowRadius: 10
        spread: 0
        cornerRadius: 14 + 10
        color: VeskColors.alpha(tile.tint, 0.35)
    }
    Rectangle {
        id: node
        objectName: "railNode"
        x: 6
        y: 8
        width: 28
        height: 28
        radius: 14
        color: VeskColors.surface
        border.color: VeskColors.alpha(tile.tint, 0.5)
        border.width: 1
        Icon {
            anchors.centerIn: parent
            name: tile.icon
            size: 14
            color: tile.tint
        }
    }

    Rectangle {
        id: card
        x: 40
        width: tile.width - 40
        height: content.implicitHeight + 24
        radius: 10
        border.width: 1
        border.color: tile.isAlert ? VeskColors.alpha(tile.tint, 0.30) : VeskColors.border
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: tile.isAlert ? VeskColors.alpha(tile.tint, 0.10) : VeskColors.surface }
            GradientStop { position: 1; color: tile.isAlert ? VeskColors.alpha(tile.tint, 0.03) : VeskColors.surface }
        }

        RowLayout {
            id: content
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "activityTitle"
                    Layout.fillWidth: true
                    text: tile.title
                    wrapMode: Text.WrapAnywhere
                    color: VeskColors.textPrimary
                    font: tile.isAlert ? VeskTheme.font(13.5, Font.DemiBold) : VeskTheme.mono(13, Font.Medium)
                }
                Text {
                    objectName: "activityDetail"
                    visible: tile.secondLine !== ""
                    Layout.fillWidth: true
                    text: tile.secondLine
                    wrapMode: Text.Wrap
                    color: VeskColors.textMuted
                    font: VeskTheme.bodySmall
                }
            }
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: time.implicitWidth + 14
                implicitHeight: 22
                radius: 6
                color: VeskColors.raised
                Text {
                    id: time
                    objectName: "activityTime"
                    anchors.centerIn: parent
                    text: tile.timeText
                    color: VeskColors.textMuted
                    font: VeskTheme.mono(11)
                }
            }
        }
    }
}
