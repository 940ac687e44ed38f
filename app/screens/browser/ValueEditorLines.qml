import QtQuick
import QtQuick.Controls
import Vesk.App

// The multi-line field of the value editor: text, arrays, objects, bytes.
// Filling its space it scrolls; otherwise it shows at least four lines and
// grows with its text. A value too large to lay out at once shows only its
// beginning, read-only, until "Load the whole value".
Item {
    id: lines
    property ValueText value
    property string hint
    property bool editable: true
    property bool fillsHeight: false
    property int minimumLines: 4
    readonly property bool partial: value !== null && !value.whole
    // As tall as a line of the field, so that the fewest lines are real lines.
    readonly property real lineHeight: Math.ceil(metrics.lineSpacing)
    readonly property real padding: 12
    property bool syncing: false

    implicitHeight: (partial ? partialNotice.height + 8 : 0)
                    + Math.max(minimumLines * lineHeight + 2 * padding, area.implicitHeight)

    FontMetrics {
        id: metrics
        font: VeskTheme.mono(13.5)
    }

    Row {
        id: partialNotice
        visible: lines.partial
        height: visible ? implicitHeight : 0
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "A large value: only its beginning is shown, read-only."
            color: VeskColors.warning
            font: VeskTheme.bodySmall
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextButton {
            objectName: "loadWholeValue"
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 30
            text: "Load the whole value"
            Accessible.name: text
            onClicked: lines.value.showWhole()
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: lines.partial ? partialNotice.height + 8 : 0
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical: ScrollBar { Accessible.name: "Value" }

        TextArea {
            id: area
            objectName: "valueArea"
            font: VeskTheme.mono(13.5)
            wrapMode: TextEdit.Wrap
            placeholderText: lines.hint
            placeholderTextColor: VeskColors.textFaint
            color: lines.editable ? VeskColors.textPrimary : VeskColors.textMuted
            selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
            selectedTextColor: VeskColors.textPrimary
            readOnly: !lines.editable || lines.partial
            selectByMouse: true
            padding: lines.padding
            verticalAlignment: TextEdit.AlignTop
            textFormat: TextEdit.PlainText
            Accessible.name: lines.hint
            Accessible.description: "Value"

            background: Rectangle {
                radius: 8
                color: area.hovered && !area.readOnly ? VeskColors.surface : VeskColors.background
                border.width: area.activeFocus ? 1.5 : 1
                border.color: area.activeFocus ? VeskColors.accent : VeskColors.border
            }

            // Set from the owner's text, not bound to it; what the user types
            // goes back to it.
            function sync() {
                const shown = !lines.value ? "" : lines.value.whole ? lines.value.text : lines.value.head
                if (text !== shown) {
                    lines.syncing = true
                    text = shown
                    lines.syncing = false
                }
            }
            Component.onCompleted: sync()
            onTextChanged: {
                if (!lines.syncing && lines.value && !lines.partial)
                    lines.value.edit(text)
            }
            Connections {
                target: lines.value
                function onTextChanged() { area.sync() }
                function onWholeChanged() { area.sync() }
            }
        }
    }
}
