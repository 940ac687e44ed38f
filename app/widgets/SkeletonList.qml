import QtQuick
import QtQuick.Layouts
import Vesk.App

// The placeholder of a list while it loads: rows of three shapes, the middle
// one of varying width.
Skeleton {
    id: list
    property int rows: 9
    property real rowHeight: 42

    Column {
        width: list.width
        Repeater {
            model: list.rows
            delegate: Item {
                required property int index
                width: list.width
                height: list.rowHeight
                SkeletonBox {
                    id: first
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 52
                    height: 18
                }
                SkeletonBox {
                    anchors.left: first.right
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: Format.skeletonRowWidth(index)
                    height: 12
                }
                SkeletonBox {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 10
                }
            }
        }
    }
}
