import QtQuick
import Qt5Compat.GraphicalEffects
import Vesk.App

// A loading placeholder: its shapes (SkeletonBox) are painted dark with a
// lighter band sweeping left to right every 1400 ms.
Item {
    id: skeleton
    default property alias shapes: mask.data
    implicitWidth: mask.childrenRect.width
    implicitHeight: mask.childrenRect.height

    Item {
        id: mask
        anchors.fill: parent
        visible: false
    }

    Item {
        id: shimmer
        anchors.fill: parent
        visible: false
        clip: true
        Rectangle {
            anchors.fill: parent
            color: VeskColors.skeleton
        }
        Rectangle {
            id: band
            width: skeleton.width
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: VeskColors.skeletonClear }
                GradientStop { position: 0.35; color: VeskColors.skeletonClear }
                GradientStop { position: 0.5; color: VeskColors.skeletonShine }
                GradientStop { position: 0.65; color: VeskColors.skeletonClear }
                GradientStop { position: 1; color: VeskColors.skeletonClear }
            }
            NumberAnimation on x {
                from: -skeleton.width
                to: skeleton.width
                duration: 1400
                loops: Animation.Infinite
                running: skeleton.visible
            }
        }
    }

    OpacityMask {
        anchors.fill: parent
        source: shimmer
        maskSource: mask
    }
}
