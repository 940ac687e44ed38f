import QtQuick
import QtQuick.Controls
import Vesk.App

// The boolean editor: two segments, "true" and "false", without check mark.
Row {
    id: choice
    property bool chosenTrue: false
    signal chosen(bool truth)

    spacing: 4
    Accessible.role: Accessible.Grouping
    Accessible.name: "Value"

    Repeater {
        model: [true, false]
        delegate: AbstractButton {
            id: segment
            required property bool modelData
            required property int index
            readonly property bool selected: modelData === choice.chosenTrue

            objectName: modelData ? "valueTrue" : "valueFalse"
            text: modelData ? "true" : "false"
            checkable: true
            checked: selected
            focusPolicy: Qt.StrongFocus
            implicitWidth: 72
            implicitHeight: 34
            hoverEnabled: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: selected
            // The choice is the owner's: a press asks for it, the binding
            // shows it.
            onClicked: {
                checked = Qt.binding(() => segment.selected)
                if (!selected)
                    choice.chosen(modelData)
            }
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            contentItem: Text {
                text: segment.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: !segment.enabled ? VeskColors.textFaint
                       : segment.selected ? VeskColors.accentLight : VeskColors.textMuted
                font: VeskTheme.font(13, Font.Medium, -0.1)
            }
            background: Rectangle {
                color: segment.selected ? VeskColors.primaryContainer : VeskColors.surface
                border.color: segment.activeFocus ? VeskColors.accent : VeskColors.border
                border.width: segment.activeFocus ? 1.5 : 1
                radius: 8
            }
        }
    }
}
