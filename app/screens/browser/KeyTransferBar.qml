import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// A running export or import: what it does, how far it has got and Cancel,
// which stops it between two keys. Shown only while one runs.
Rectangle {
    id: bar
    objectName: "transferBar"
    required property KeyTransfer transfer

    visible: transfer.running
    implicitHeight: row.implicitHeight + 20
    radius: 10
    color: VeskColors.alpha(VeskColors.accent, 0.06)
    border.color: VeskColors.alpha(VeskColors.accent, 0.28)
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        spacing: 14

        VeskText {
            objectName: "transferTitle"
            text: bar.transfer.title
            color: VeskColors.textPrimary
            font: VeskTheme.titleMedium
        }
        ProgressBar {
            id: progress
            objectName: "transferProgress"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: Math.max(0, bar.transfer.progress)
            indeterminate: bar.transfer.progress < 0
            Accessible.role: Accessible.ProgressBar
            Accessible.name: bar.transfer.title
            Accessible.description: bar.transfer.progressText
        }
        VeskText {
            objectName: "transferProgressText"
            text: bar.transfer.progressText
            color: VeskColors.textMuted
            font: VeskTheme.bodyMedium
        }
        OutlinedButton {
            objectName: "transferCancelButton"
            text: "Cancel"
            tip: "Stop after the key on its way"
            onClicked: bar.transfer.cancel()
        }
    }
}
