import QtQuick
import QtQuick.Layouts
import Vesk.App

// One navigation entry, a row of the shell's destinations: icon, label and,
// for the activity entry, the unread badge. Pressing anywhere on it chooses
// its destination.
// For the keyboard and screen readers it is a tab named by its label,
// selected while on view, with the unread count and its shortcut
// (`shortcut`, "Ctrl+1") told as its description and shown in its tooltip;
// Tab reaches it, Enter or Space chooses it.
Item {
    id: item
    required property string destination
    required property string label
    required property string icon
    required property string activeIcon
    required property string badge
    property bool selected: false
    property string shortcut
    readonly property bool lit: selected || hover.hovered || activeFocus
    signal chosen()

    objectName: "nav_" + destination
    implicitHeight: 40

    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.description: (badge !== "" ? badge + " unread, " : "") + shortcut
    Accessible.onPressAction: item.chosen()
    Keys.onReturnPressed: item.chosen()
    Keys.onEnterPressed: item.chosen()
    Keys.onSpacePressed: item.chosen()
    FocusRing {
        target: item
    }
    VeskToolTip {
        visible: hover.hovered && item.shortcut !== ""
        text: item.label + " (" + item.shortcut + ")"
    }

    GradientRect {
        anchors.fill: parent
        radius: 8
        direction: GradientRect.Horizontal
        from: VeskColors.alpha(VeskColors.accent, 0.20)
        to: VeskColors.alpha(VeskColors.accent, 0.04)
        borderColor: VeskColors.alpha(VeskColors.accent, 0.28)
        borderWidth: 1
        opacity: item.selected ? 1 : 0
        // Painted into a texture of its own: hidden entries paint none.
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "white"
        opacity: !item.selected && hover.hovered ? 0.04 : 0
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onPressedChanged: if (pressed) item.chosen()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 10
        spacing: 12

        Icon {
            name: item.selected ? item.activeIcon : item.icon
            size: 19
            color: item.selected ? VeskColors.accentLight : (item.lit ? VeskColors.textPrimary : VeskColors.textMuted)
            Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
        VeskText {
            Layout.fillWidth: true
            text: item.label
            elide: Text.ElideRight
            color: item.lit ? VeskColors.textPrimary : VeskColors.textMuted
            font: VeskTheme.font(13.5, item.selected ? Font.DemiBold : Font.Medium)
            Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
        Rectangle {
            objectName: "badge"
            visible: item.badge !== ""
            implicitWidth: Math.max(20, badgeText.implicitWidth + 12)
            implicitHeight: 18
            radius: 9
            color: VeskColors.danger
            VeskText {
                id: badgeText
                objectName: "badgeText"
                anchors.centerIn: parent
                text: item.badge
                color: "white"
                font: VeskTheme.font(11, Font.Bold)
            }
        }
    }
}
