import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// What a screen shows when there is nothing to show: a glowing icon, a title,
// a message and optionally what to do about it.
Flickable {
    id: empty
    property string icon: "inbox"
    property string title
    property string message
    default property alias actions: actionRow.data

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        width: Math.min(380, empty.width - 32)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(24, (empty.contentHeight - implicitHeight) / 2)
        spacing: 0
        transformOrigin: Item.Center
        opacity: 0
        scale: 0.97

        ParallelAnimation {
            running: true
            NumberAnimation { target: column; property: "opacity"; to: 1; duration: 420 }
            NumberAnimation { target: column; property: "scale"; to: 1; duration: 420; easing.type: Easing.OutCubic }
        }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            SoftGlow {
                anchors.fill: disc
                glowRadius: 18
                spread: 0
                cornerRadius: 32 + 18
                color: VeskColors.alpha(VeskColors.accent, 0.18)
            }
            Rectangle {
                id: disc
                anchors.fill: parent
                radius: 32
                color: VeskColors.alpha(VeskColors.accent, 0.10)
                border.color: VeskColors.alpha(VeskColors.accent, 0.28)
                Icon {
                    anchors.centerIn: parent
                    name: empty.icon
                    size: 28
                    color: VeskColors.accent
                }
            }
        }
        VeskText {
            Layout.topMargin: 18
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.title
            color: VeskColors.textPrimary
            font: VeskTheme.titleLarge
        }
        VeskText {
            Layout.topMargin: 6
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.message
            color: VeskColors.textMuted
            font: VeskTheme.bodySmall
            lineHeightMode: Text.FixedHeight
            lineHeight: 12.5 * 1.45
        }
        Row {
            id: actionRow
            Layout.topMargin: 18
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            visible: children.length > 0
        }
    }
}
