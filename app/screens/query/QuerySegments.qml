import QtQuick
import QtQuick.Controls
import Vesk.App

// A compact selector of a few values, without check mark. Each segment is
// reached with Tab; Left and Right move the choice along the segments.
Rectangle {
    id: segments
    // Plain strings, or {value, label} pairs.
    property var model: []
    property string current
    property string name
    signal chosen(string value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: 36
    radius: 9
    color: VeskColors.surface
    border.color: VeskColors.border
    border.width: 1
    Accessible.role: Accessible.Grouping
    Accessible.name: name

    function valueAt(i) {
        const entry = model[i]
        return typeof entry === "string" ? entry : entry.value
    }
    function labelAt(i) {
        const entry = model[i]
        return typeof entry === "string" ? entry : entry.label
    }
    function move(from, step) {
        const to = Math.max(0, Math.min(model.length - 1, from + step))
        if (to === from)
            return
        chosen(valueAt(to))
        repeater.itemAt(to).forceActiveFocus()
    }

    Row {
        id: row
        x: 2
        y: 2
        spacing: 2

        Repeater {
            id: repeater
            model: segments.model.length
            // A RadioButton so that screen readers hear a choice among
            // several: a plain button's own role would win over a role set
            // here.
            delegate: RadioButton {
                id: segment
                required property int index
                readonly property string value: segments.valueAt(index)

                objectName: segments.objectName + "_" + value
                text: segments.labelAt(index)
                // Chosen through the state, so a click never toggles it away.
                checkable: false
                autoExclusive: false
                indicator: null
                checked: segments.current === value
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                implicitHeight: 32
                leftPadding: 14
                rightPadding: 14
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: checked

                onClicked: segments.chosen(value)
                Keys.onLeftPressed: segments.move(index, -1)
                Keys.onRightPressed: segments.move(index, +1)
                Keys.onReturnPressed: segments.chosen(value)
                Keys.onEnterPressed: segments.chosen(value)

                contentItem: Text {
                    text: segment.text
                    font: VeskTheme.font(13, Font.Medium, -0.1)
                    color: segment.checked ? VeskColors.accentLight : VeskColors.textMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 7
                    color: segment.checked ? VeskColors.primaryContainer : (segment.hovered ? VeskColors.raised : "transparent")
                    border.width: segment.visualFocus ? 1.5 : 0
                    border.color: VeskColors.accent
                }
            }
        }
    }
}
