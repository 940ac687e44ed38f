import QtQuick
import QtQuick.Layouts
import Vesk.App

// The title of a panel with an optional line under it.
ColumnLayout {
    id: block
    property string title
    property string subtitle
    spacing: 2
    Text {
        Layout.fillWidth: true
        text: block.title
        color: VeskColors.textPrimary
        font: VeskTheme.titleMedium
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        visible: block.subtitle !== ""
        Layout.fillWidth: true
        text: block.subtitle
        color: VeskColors.textMuted
        font: VeskTheme.bodySmall
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
