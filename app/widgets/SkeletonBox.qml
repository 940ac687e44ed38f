import QtQuick
import Vesk.App

// A placeholder shape inside a Skeleton: dark, with the part of the
// skeleton's sweeping band that crosses it.
Rectangle {
    id: box
    property real cornerRadius: 5
    radius: cornerRadius
    color: VeskColors.skeleton

    // The nearest Skeleton around the shape; found once, when it is built.
    property Item skeleton: null
    Component.onCompleted: {
        for (let item = parent; item; item = item.parent) {
            if (item.sweeps === true) {
                skeleton = item
                return
            }
        }
    }

    // The band's start over this shape; the skeleton's `sweep` moves every
    // frame, so the shape's place is read again with it.
    readonly property real bandStart: skeleton ? skeleton.sweep - box.mapToItem(skeleton, 0, 0).x : 0
    // A point of the band (0 its start, 1 its end) along this shape.
    function along(point) {
        return skeleton && width > 0 ? (bandStart + point * skeleton.width) / width : -1
    }

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: box.along(0.35); color: VeskColors.skeleton }
        GradientStop { position: box.along(0.5); color: VeskColors.skeletonShine }
        GradientStop { position: box.along(0.65); color: VeskColors.skeleton }
    }
}
