import QtQuick
import QtQuick.Controls
import Vesk.App

// The filled single-line input of the theme: a dark fill, a thin border that
// turns blue on focus and red on error, an optional icon at the start and a
// control at the end.
TextField {
    id: field
    property string icon
    property bool hasError: false
    property alias trailing: trailingSlot.data

    implicitHeight: 44
    leftPadding: icon !== "" ? 40 : 14
    rightPadding: trailingSlot.children.length > 0 ? 44 : 14
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font: VeskTheme.input
    color: enabled ? VeskColors.textPrimary : VeskColors.textMuted
    placeholderTextColor: VeskColors.textFaint
    selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
    selectedTextColor: VeskColors.textPrimary
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: field.hovered && field.enabled ? VeskColors.surface : VeskColors.background
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.hasError ? VeskColors.danger
                      : field.activeFocus ? VeskColors.accent
                      : (field.enabled ? VeskColors.border : VeskColors.alpha(VeskColors.border, 0.5))
        Behavior on border.color { ColorAnimation { duration: 120 } }

        Icon {
            visible: field.icon !== ""
            x: 13
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 18
            color: field.activeFocus ? VeskColors.textMuted : VeskColors.textFaint
        }
    }

    // Above the input, so that a button here gets its clicks.
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
