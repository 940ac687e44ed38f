import QtQuick
import Vesk.App

// A rounded square holding an icon, tinted with its colour.
GradientRect {
    id: tile
    property string icon
    property color color: VeskColors.accent
    property real side: 40

    implicitWidth: side
    implicitHeight: side
    radius: 0.3 * side
    direction: GradientRect.Diagonal
    from: VeskColors.alpha(color, 0.24)
    to: VeskColors.alpha(color, 0.08)
    borderColor: VeskColors.alpha(color, 0.30)
    borderWidth: 1

    Icon {
        anchors.centerIn: parent
        name: tile.icon
        size: 0.5 * tile.side
        color: tile.color
    }
}
