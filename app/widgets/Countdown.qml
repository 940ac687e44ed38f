import QtQuick
import Vesk.App

// The time left before a key expires, ticking once a second: amber, red and
// semi-bold in the last minute, "Expired" at zero, and expired() one second
// after, so the screen reloads. The key list passes no prefix and size 11.5,
// the key detail "Expires in " and 12.5.
Row {
    id: countdown
    property alias ttl: state.ttl
    property alias loadedAt: state.loadedAt
    property alias prefix: state.prefix
    property real fontSize: 11.5
    readonly property alias text: state.text
    readonly property alias urgent: state.urgent
    readonly property alias isExpired: state.isExpired
    readonly property color tint: state.urgent ? VeskColors.danger : VeskColors.warning

    signal expired()

    spacing: 4

    CountdownState {
        id: state
        onExpired: countdown.expired()
    }

    Icon {
        objectName: "countdownIcon"
        anchors.verticalCenter: parent.verticalCenter
        name: state.isExpired ? "timer_off" : "schedule"
        size: countdown.fontSize + 1
        color: countdown.tint
    }
    Text {
        id: label
        objectName: "countdownText"
        anchors.verticalCenter: parent.verticalCenter
        text: state.text
        color: countdown.tint
        font: VeskTheme.font(countdown.fontSize, state.urgent ? Font.DemiBold : Font.Medium)
        // As wide as the same text with every digit a zero, the widest
        // figure: the width holds still while the seconds count down.
        width: Math.ceil(Math.max(implicitWidth, steady.advanceWidth))
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        TextMetrics {
            id: steady
            font: label.font
            text: state.text.replace(/[0-9]/g, "0")
        }
    }
}
