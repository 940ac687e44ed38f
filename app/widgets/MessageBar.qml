import QtQuick
import Vesk.App

// The floating message of a window's MessageHost, 460 wide at the bottom:
// a tinted round badge with the level's icon, then the text. Guarantees:
// every message is an alert that screen readers read out when it appears,
// also when it replaces the one shown.
Item {
    id: bar
    required property MessageHost host
    readonly property color tint: host.error ? VeskColors.danger : VeskColors.success
    readonly property int serial: host.serial

    Accessible.role: Accessible.AlertMessage
    Accessible.name: host.text
    Accessible.description: host.error ? "Error" : ""

    function announceIfShown() {
        if (visible && host.shown)
            Accessibility.announce(bar)
    }
    // Once every binding has caught up, so the alert reads the new text.
    onVisibleChanged: Qt.callLater(announceIfShown)
    onSerialChanged: Qt.callLater(announceIfShown)

    width: 460
    height: Math.max(26, label.implicitHeight) + 28
    anchors.horizontalCenter: parent.horizontalCenter
    y: parent.height - (host.shown ? height + 24 : -8)
    opacity: host.shown ? 1 : 0
    visible: opacity > 0
    objectName: "messageBar"

    Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 180 } }

    SoftGlow {
        anchors.fill: box
        anchors.topMargin: 4
        glowRadius: 16
        cornerRadius: 10 + 16
        color: VeskColors.messageShadow
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 10
        color: VeskColors.overlay
        border.color: VeskColors.borderStrong
        border.width: 1
    }
    Rectangle {
        id: badge
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26
        radius: 13
        color: VeskColors.alpha(bar.tint, 0.15)
        Icon {
            anchors.centerIn: parent
            name: bar.host.error ? "error_outline" : "check"
            size: 16
            color: bar.tint
        }
    }
    Text {
        id: label
        objectName: "messageText"
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: bar.host.text
        wrapMode: Text.Wrap
        color: VeskColors.textPrimary
        font: VeskTheme.bodyMedium
    }
}
