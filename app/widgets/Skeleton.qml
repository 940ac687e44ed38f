import QtQuick
import Vesk.App

// A loading placeholder: its shapes (SkeletonBox) are painted dark with a
// lighter band sweeping left to right every 1400 ms. Each shape paints its
// own part of the band as a gradient, so the placeholder costs the renderer
// no offscreen copies and no mask of its own.
Item {
    id: skeleton
    default property alias shapes: body.data
    // Where the band, as wide as the placeholder, starts.
    property real sweep: -width
    // What a shape looks for among its parents.
    readonly property bool sweeps: true
    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
    }

    NumberAnimation on sweep {
        from: -skeleton.width
        to: skeleton.width
        duration: 1400
        loops: Animation.Infinite
        running: skeleton.visible
    }
}
