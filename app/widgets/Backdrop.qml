import QtQuick
import Vesk.App

// The full-window background: near-black with three soft blue glows whose
// strength follows `intensity` (1.6 on the connect screen, 0.7 elsewhere).
// The children fill the area above them.
Item {
    id: backdrop
    property real intensity: 1.0
    default property alias content: layer.data
    // What lies behind the content: the glows and anything in `scenery`
    // (a frosted card blurs this, never itself).
    readonly property Item behind: scene
    property alias scenery: extra.data

    Item {
        id: scene
        anchors.fill: parent

        BackdropGlows {
            anchors.fill: parent
            intensity: backdrop.intensity
        }
        Item {
            id: extra
            anchors.fill: parent
        }
    }

    Item {
        id: layer
        anchors.fill: parent
    }
}
