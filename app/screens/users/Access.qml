import QtQuick
import Vesk.App

// One access chip of a card: what the account reaches, how (write in green,
// read in amber), a note, and for a grant a small button that removes it.
Rectangle {
    id: chip
    property string label
    property string access
    property string note
    property bool removable: false
    signal removeRequested()

    implicitWidth: row.implicitWidth + (removable ? 8 : 22)
    implicitHeight: 30
    radius: 16
    color: VeskColors.background
    border.color: VeskColors.border
    border.width: 1

    Accessible.role: Accessible.StaticText
    Accessible.name: label + ", " + access + (note !== "" ? ", " + note : "")

    Row {
        id: row
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: VeskColors.textPrimary
            font: VeskTheme.mono(12)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.access
            color: chip.access === "write" ? VeskColors.success : VeskColors.warning
            font: VeskTheme.font(11.5, Font.DemiBold)
        }
        Text {
            visible: chip.note !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: chip.note
            color: VeskColors.textFaint
            font: VeskTheme.font(11.5)
        }
        IconButton {
            objectName: "removeAccessButton"
            visible: chip.removable
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconSize: 13
            tip: "Remove this access"
            onClicked: chip.removeRequested()
        }
    }
}
