import QtQuick
import Vesk.App

// One fact about a key: a small icon and a muted text.
Row {
    id: fact
    property string icon
    property string text
    spacing: 5
    height: 28
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: fact.icon
        size: 14
        color: VeskColors.textMuted
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: fact.text
        color: VeskColors.textMuted
        font: VeskTheme.font(12.5)
    }
}
