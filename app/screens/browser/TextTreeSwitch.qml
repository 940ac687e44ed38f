import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The compact two-segment choice between the value as text and as a tree.
Row {
    id: choice
    property bool tree: false
    signal toggled(bool tree)
    height: 28

    Repeater {
        model: [{
                "label": "Text",
                "tree": false
            }, {
                "label": "Tree",
                "tree": true
            }]
        delegate: Button {
            id: segment
            required property var modelData
            required property int index
            objectName: "segment_" + modelData.label
            readonly property bool chosen: choice.tree === modelData.tree
            text: modelData.label
            checkable: true
            checked: chosen
            height: 28
            leftPadding: 14
            rightPadding: 14
            topPadding: 0
            bottomPadding: 0
            font: VeskTheme.font(12.5, Font.DemiBold)
            hoverEnabled: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.checked: chosen
            onClicked: {
                checked = Qt.binding(() => segment.chosen);
                if (!chosen)
                    choice.toggled(modelData.tree);
            }
            contentItem: Text {
                text: segment.text
                font: segment.font
                color: segment.chosen ? VeskColors.textPrimary : VeskColors.textMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 7
                color: segment.chosen ? VeskColors.alpha(VeskColors.accent, 0.22) : (segment.hovered ? VeskColors.alpha("white", 0.04) : "transparent")
                border.width: segment.visualFocus ? 2 : 1
                border.color: segment.visualFocus ? VeskColors.accent : (segment.chosen ? VeskColors.alpha(VeskColors.accent, 0.5) : VeskColors.border)
            }
        }
    }
}
