import QtQuick
import QtQuick.Controls
import Vesk.App

// The segmented choice of what the feed lists: everything, alerts, changes.
Row {
    id: choice
    required property ActivityScreenState activity
    spacing: -1
    Accessible.role: Accessible.Grouping
    Accessible.name: "Show"

    ButtonGroup { id: group }

    Repeater {
        model: [
            { value: "all", text: "All" },
            { value: "alerts", text: "" },
            { value: "changes", text: "Changes" }
        ]
        delegate: Button {
            id: segment
            required property var modelData
            required property int index
            objectName: "filter_" + modelData.value
            ButtonGroup.group: group
            checkable: true
            checked: choice.activity.filter === modelData.value
            text: modelData.value === "alerts" ? choice.activity.alertsLabel : modelData.text
            implicitHeight: 34
            leftPadding: 14
            rightPadding: 14
            topPadding: 0
            bottomPadding: 0
            font: VeskTheme.font(13, Font.DemiBold, -0.1)
            hoverEnabled: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            onClicked: choice.activity.filter = modelData.value
            // Enter picks a segment as Space does.
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            contentItem: Text {
                text: segment.text
                font: segment.font
                color: segment.checked ? VeskColors.accentLight : VeskColors.textMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: segment.checked ? VeskColors.primaryContainer : VeskColors.surface
                border.color: segment.visualFocus ? VeskColors.accent : VeskColors.border
                border.width: segment.visualFocus ? 2 : 1
                radius: 8
                // Only the outer corners of the row are round.
                Rectangle {
                    visible: segment.index !== 0
                    x: 0; y: 1; width: 8; height: parent.height - 2
                    color: parent.color
                }
                Rectangle {
                    visible: segment.index !== 2
                    x: parent.width - 8; y: 1; width: 8; height: parent.height - 2
                    color: parent.color
                }
            }
        }
    }
}
