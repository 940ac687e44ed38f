import QtQuick
import Vesk.App

// One line of a JsonTree: a node (chevron, label, summary) or a leaf (label,
// value in its kind's colour).
Item {
    id: line
    objectName: "jsonTreeLine"
    required property var tree
    required property int index
    required property string label
    required property bool hasLabel
    required property string text
    required property string kind
    required property bool isNode
    required property bool isOpen
    required property bool expandable
    required property int level
    required property string lineText

    signal toggled(int row)

    readonly property real indent: level * 16 + (!isNode && level > 0 ? 15 : 0)
    readonly property bool current: ListView.isCurrentItem

    width: tree.contentWidth
    height: tree.lineHeight
    implicitWidth: indent + line.shownWidth + 8
    // Only a tree that scrolls sideways needs its widest line; in one that
    // does not, every line growing the tree would lay out again the page
    // that holds it.
    onImplicitWidthChanged: if (tree.scrolls && implicitWidth > tree.widest) tree.widest = implicitWidth

    Accessible.role: Accessible.TreeItem
    Accessible.name: lineText
    Accessible.description: !isNode ? "" : !expandable ? "empty" : isOpen ? "open" : "closed"
    Accessible.focusable: true
    Accessible.focused: current && tree.activeFocus
    Accessible.selected: current
    Accessible.onPressAction: if (expandable) line.toggled(index)
    Accessible.onToggleAction: if (expandable) line.toggled(index)

    Rectangle {
        objectName: "jsonTreeLineArea"
        x: line.indent - 2
        y: 0.5
        width: line.shownWidth + 6
        height: line.height - 1
        radius: 4
        color: area.containsMouse && line.expandable ? VeskColors.alpha("white", 0.04)
                                                     : "transparent"
        border.width: line.current && line.tree.activeFocus ? 1.5 : 0
        border.color: VeskColors.accent
    }

    // Chevron, label and text side by side, placed directly: a positioner
    // per line would be one more item and one more layout pass for each of
    // the hundreds of lines a page of results builds. Each is centred on
    // whole pixels within the band 1.5 pixels in from the line's edges.
    readonly property real shownWidth: (isNode ? chevron.width : 0)
                                         + (hasLabel ? labelText.implicitWidth : 0)
                                         + valueText.implicitWidth
    // Leaves, most lines, build none.
    Loader {
        id: chevron
        x: line.indent
        width: 15
        height: 15
        active: line.isNode
        visible: line.isNode
        opacity: line.expandable ? 1 : 0
        y: 1.5 + Math.round((line.height - 3 - height) / 2)
        sourceComponent: Icon {
            name: line.isOpen ? "expand_more" : "chevron_right"
            size: 15
            color: VeskColors.textFaint
        }
    }
    Text {
        id: labelText
        objectName: "jsonTreeLabel"
        x: line.indent + (line.isNode ? chevron.width : 0)
        visible: line.hasLabel
        y: 1.5 + Math.round((line.height - 3 - height) / 2)
        text: line.label + ": "
        color: VeskColors.textMuted
        font: VeskTheme.mono(12.5)
        textFormat: Text.PlainText
    }
    Text {
        id: valueText
        objectName: "jsonTreeText"
        x: labelText.x + (line.hasLabel ? labelText.implicitWidth : 0)
        y: 1.5 + Math.round((line.height - 3 - height) / 2)
        text: line.text
        color: line.isNode ? VeskColors.textFaint : VeskColors.ofType(line.kind)
        font: VeskTheme.mono(12.5)
        textFormat: Text.PlainText
    }

    MouseArea {
        id: area
        x: line.indent - 2
        width: line.shownWidth + 6
        height: line.height
        hoverEnabled: true
        cursorShape: line.expandable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (line.expandable) line.toggled(line.index)
    }
}
