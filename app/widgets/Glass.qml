import QtQuick
import Qt5Compat.GraphicalEffects
import Vesk.App

// The frosted card: what lies behind it (`behind`, usually the backdrop's
// scenery) blurred, under a translucent dark diagonal gradient and a faint
// light border.
Item {
    id: glass
    property Item behind
    default property alias content: body.data
    implicitWidth: body.childrenRect.width + 72
    implicitHeight: body.implicitHeight + 64
    property alias contentHeight: body.implicitHeight

    readonly property point origin: behind ? glass.mapToItem(behind, 0, 0) : Qt.point(0, 0)

    ShaderEffectSource {
        id: snapshot
        visible: false
        sourceItem: glass.behind
        sourceRect: Qt.rect(glass.origin.x - 48, glass.origin.y - 48, glass.width + 96, glass.height + 96)
        width: glass.width + 96
        height: glass.height + 96
        live: true
        hideSource: false
    }

    FastBlur {
        id: blurred
        visible: false
        x: -48
        y: -48
        width: snapshot.width
        height: snapshot.height
        source: snapshot
        radius: 64
        transparentBorder: false
    }

    ShaderEffectSource {
        id: blurredCard
        visible: false
        sourceItem: blurred
        sourceRect: Qt.rect(48, 48, glass.width, glass.height)
        width: glass.width
        height: glass.height
    }

    OpacityMask {
        anchors.fill: parent
        visible: glass.behind !== null
        source: blurredCard
        maskSource: Rectangle {
            width: glass.width
            height: glass.height
            radius: 20
        }
    }

    GradientRect {
        anchors.fill: parent
        radius: 20
        direction: GradientRect.Diagonal
        from: VeskColors.glassFrom
        to: VeskColors.glassTo
        borderColor: VeskColors.glassBorder
        borderWidth: 1
    }

    Item {
        id: body
        x: 36
        y: 34
        width: glass.width - 72
        implicitHeight: childrenRect.height
        height: glass.height - 64
    }
}
