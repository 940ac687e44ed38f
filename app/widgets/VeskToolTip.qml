import QtQuick
import QtQuick.Controls
import Vesk.App

// The tooltip of the theme: a dark box shown after 400 ms.
ToolTip {
    id: tip
    delay: 400
    padding: 0
    topPadding: 6
    bottomPadding: 6
    leftPadding: 9
    rightPadding: 9
    contentItem: Text {
        text: tip.text
        color: VeskColors.textPrimary
        font: VeskTheme.font(12)
    }
    background: Rectangle {
        color: VeskColors.overlay
        radius: 6
        border.color: VeskColors.borderStrong
        border.width: 1
    }
}
