import QtQuick
import Vesk.App

// The keyboard focus made visible. Placed inside a control, it draws a ring
// just outside the control's edge while the control holds the focus that Tab,
// Shift+Tab or a shortcut gave it (a control's visualFocus), or, for a plain
// item, while it holds the active focus. A mouse press never shows it.
Rectangle {
    id: ring
    required property Item target
    readonly property bool shown: target.visualFocus !== undefined ? target.visualFocus : target.activeFocus

    anchors.fill: parent
    anchors.margins: -3
    radius: 10
    color: "transparent"
    border.width: 2
    border.color: VeskColors.accentLight
    visible: shown
    z: 1000
}
