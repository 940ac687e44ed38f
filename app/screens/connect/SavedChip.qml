import QtQuick
import QtQuick.Controls
import Vesk.App

// A remembered connection: tap to fill the form, the small cross forgets it.
// For the keyboard and screen readers the chip is a button named by its
// connection, reached by Tab, chosen with Enter or Space; its "Forget"
// button comes next.
Rectangle {
    id: chip
    required property string label
    required property bool tls
    required property bool local
    required property int index
    signal picked()
    signal forgotten()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: chip.label
    Accessible.description: chip.tls ? "Encrypted (TLS)" : ""
    Accessible.onPressAction: chip.picked()
    Keys.onReturnPressed: chip.picked()
    Keys.onEnterPressed: chip.picked()
    Keys.onSpacePressed: chip.picked()
    FocusRing {
        target: chip
        radius: 19
    }

    objectName: "savedChip" + index
    implicitWidth: row.implicitWidth + 22
    implicitHeight: 32
    radius: 16
    color: hover.hovered ? Qt.lighter(VeskColors.raised, 1.25) : VeskColors.raised
    border.color: hover.hovered ? VeskColors.borderStrong : VeskColors.border
    border.width: 1
    Behavior on color { ColorAnimation { duration: 120 } }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: chip.picked()
    }

    Row {
        id: row
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.local ? "computer" : "cloud"
            size: 15
            color: VeskColors.textMuted
        }
        Icon {
            visible: chip.tls
            anchors.verticalCenter: parent.verticalCenter
            name: "lock"
            size: 12
            color: VeskColors.success
        }
        VeskText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: VeskColors.textPrimary
            font: VeskTheme.mono(12)
        }
        IconButton {
            objectName: "forgetButton" + chip.index
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconSize: 13
            tip: "Forget"
            Accessible.description: "Forget " + chip.label
            onClicked: chip.forgotten()
        }
    }
}
