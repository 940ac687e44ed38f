import QtQuick
import Vesk.App

// The entrance of a row or card: after index × 30 ms (at most 360 ms) it fades
// in over 220 ms while sliding up from 6% of its height below its place.
// Inside the target: Entrance { id: entrance; target: card; index: 2 } and
// transform: entrance.shift on the target.
SequentialAnimation {
    id: entrance
    required property Item target
    property int index: 0
    property real rise: 0.06
    property int duration: 220
    readonly property Translate shift: Translate {}

    running: true

    PropertyAction { target: entrance.target; property: "opacity"; value: 0 }
    PropertyAction { target: entrance.shift; property: "y"; value: entrance.target.height * entrance.rise }
    PauseAnimation { duration: Format.entranceDelay(entrance.index) }
    ParallelAnimation {
        NumberAnimation { target: entrance.target; property: "opacity"; to: 1; duration: entrance.duration }
        NumberAnimation {
            target: entrance.shift
            property: "y"
            to: 0
            duration: entrance.duration
            easing.type: Easing.OutCubic
        }
    }
}
