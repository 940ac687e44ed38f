import QtQuick
import Vesk.App

// A standing remark across the full width: a warning, an error, a hint.
// Guarantees: screen readers read it as static text; with `alert` set (an
// error notice, the lost-connection notice) it is an alert, read out as soon
// as it appears or its text changes while shown.
Rectangle {
    id: notice
    property string text
    property color tint: VeskColors.warning
    property string icon: "info_outline"
    property bool alert: false

    Accessible.role: alert ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: text

    function announceIfShown() {
        if (alert && visible && text !== "")
            Accessibility.announce(notice)
    }
    // Once every binding has caught up, so the alert reads the new text.
    onVisibleChanged: Qt.callLater(announceIfShown)
    onTextChanged: Qt.callLater(announceIfShown)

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
