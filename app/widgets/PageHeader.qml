import QtQuick
import QtQuick.Layouts
import Vesk.App

// The row across the top of a screen: icon tile, title over subtitle, then
// the screen's actions. It slides down into place as it fades in.
Item {
    id: header
    property string title
    property string subtitle
    property string icon
    default property alias actions: actionRow.data

    implicitHeight: 48
    transform: Translate { id: slide }

    ParallelAnimation {
        running: true
        NumberAnimation { target: header; property: "opacity"; from: 0; to: 1; duration: 220 }
        NumberAnimation {
            target: slide
            property: "y"
            from: -0.08 * header.implicitHeight
            to: 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 14

        IconTile {
            icon: header.icon
            side: 40
            color: VeskColors.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            VeskText {
                text: header.title
                color: VeskColors.textPrimary
                font: VeskTheme.headlineSmall
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            VeskText {
                text: header.subtitle
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: actionRow
            spacing: 8
        }
    }
}
