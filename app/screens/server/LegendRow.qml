import QtQuick
import QtQuick.Layouts
import Vesk.App

// A swatch, what it stands for and how much.
RowLayout {
    id: row
    property color swatch
    property string label
    property string value
    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Rectangle {
        implicitWidth: 9
        implicitHeight: 9
        radius: 3
        color: row.swatch
    }
    Text {
        Layout.fillWidth: true
        text: row.label
        color: VeskColors.textMuted
        font: VeskTheme.bodySmall
        elide: Text.ElideRight
    }
    Text {
        text: row.value
        color: VeskColors.textPrimary
        font: VeskTheme.mono(12.5, Font.Medium)
    }
}
