import QtQuick
import QtQuick.Controls
import Vesk.App

// The filled single-line input of the theme: a dark fill, a thin border that
// turns blue on focus and red on error, an optional icon at the start and a
// control at the end. Guarantees: screen readers know it as an editable text
// named by its `label` (the caption shown above it), or by its hint when it
// has no caption, with the validation text `errorText` as its description;
// a hidden input (a password) hands them nothing of what was typed (see
// accessible_items.h); Tab reaches it and its border shows the focus.
TextField {
    id: field
    property string icon
    property string label
    property string errorText
    property bool hasError: errorText !== ""
    property alias trailing: trailingSlot.data
    // Also read by the accessibility layer: Qt Quick empties the name of a
    // hidden input.
    readonly property string accessibleName: label !== "" ? label : placeholderText

    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName
    // The validation text when there is one, else the hint under a caption.
    Accessible.description: errorText !== "" ? errorText : (label !== "" ? placeholderText : "")
    Accessible.passwordEdit: echoMode !== TextInput.Normal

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
        border.width: field.activeFocus ? 2 : 1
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
