import QtQuick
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

    FrostedGlass {
        anchors.fill: parent
        visible: glass.behind !== null
        behind: glass.behind
        radius: 20
        blur: 64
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
