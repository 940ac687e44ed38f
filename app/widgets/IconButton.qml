import QtQuick
import QtQuick.Controls
import Vesk.App

// A round-cornered button holding one icon, with an optional tooltip.
ToolButton {
    id: button
    property string iconName
    property real iconSize: 18
    property color iconColor: VeskColors.textMuted
    property string tip

    implicitWidth: iconSize + 14
    implicitHeight: iconSize + 14
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }
    background: Rectangle {
        radius: 8
        color: "white"
        opacity: button.pressed ? 0.10 : (button.hovered ? 0.06 : 0)
    }
    VeskToolTip {
        visible: button.tip !== "" && button.hovered
        text: button.tip
    }
}
