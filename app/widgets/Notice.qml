import QtQuick
import Vesk.App

// A standing remark across the full width: a warning, an error, a hint.
Rectangle {
    id: notice
    property string text
    property color tint: VeskColors.warning
    property string icon: "info_outline"

    implicitHeight: Math.max(label.implicitHeight, 18) + 24
    radius: 8
    color: VeskColors.alpha(tint, 0.08)
    border.color: VeskColors.alpha(tint, 0.30)
    border.width: 1

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: 220
    }

    Icon {
        id: glyph
        x: 12
        y: 13
        name: notice.icon
        size: 16
        color: notice.tint
    }
    Text {
        id: label
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 12
        text: notice.text
        wrapMode: Text.Wrap
        color: notice.tint
        font: VeskTheme.font(13)
        lineHeightMode: Text.FixedHeight
        lineHeight: 13 * 1.4
    }
}
