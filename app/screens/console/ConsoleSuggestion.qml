import QtQuick
import QtQuick.Controls
import Vesk.App

// One command offered by the console's welcome view: a chevron and the
// command in the monospaced face.
AbstractButton {
    id: suggestion
    objectName: "suggestion_" + text
    implicitWidth: row.implicitWidth + 28
    implicitHeight: 34
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (suggestion.enabled) suggestion.clicked()
    Keys.onReturnPressed: if (suggestion.enabled) suggestion.clicked()
    Keys.onEnterPressed: if (suggestion.enabled) suggestion.clicked()
    FocusRing {
        target: suggestion
    }

    contentItem: Item {
        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 16
                color: suggestion.hovered ? VeskColors.accentLight : VeskColors.textFaint
            }
            VeskText {
                anchors.verticalCenter: parent.verticalCenter
                text: suggestion.text
                color: suggestion.enabled ? VeskColors.textPrimary : VeskColors.textFaint
                font: VeskTheme.mono(12)
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: suggestion.hovered ? VeskColors.alpha(VeskColors.accent, 0.10) : VeskColors.alpha(VeskColors.raised, 0.7)
        border.color: suggestion.hovered ? VeskColors.alpha(VeskColors.accent, 0.35) : VeskColors.border
        border.width: 1
        Behavior on color { ColorAnimation { duration: 140 } }
    }
}
