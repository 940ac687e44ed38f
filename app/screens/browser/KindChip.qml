import QtQuick
import QtQuick.Controls
import Vesk.App

// One kind to choose in the new-key dialog: drawn in the kind's colour when
// chosen, muted otherwise.
Button {
    id: chip
    property string kind
    property bool chosen: false
    signal picked

    objectName: "kindChip_" + kind
    readonly property color tint: chosen ? VeskColors.ofType(kind) : VeskColors.textMuted
    text: kind
    checkable: true
    checked: chosen
    implicitHeight: 30
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    font: VeskTheme.font(12, Font.DemiBold)
    hoverEnabled: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: kind
    Accessible.checked: chosen
    onClicked: {
        checked = Qt.binding(() => chip.chosen);
        chip.picked();
    }

    contentItem: Text {
        text: chip.text
        font: chip.font
        color: chip.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: VeskColors.alpha(chip.tint, chip.chosen ? 0.14 : (chip.hovered ? 0.06 : 0))
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? VeskColors.accent : VeskColors.alpha(chip.tint, chip.chosen ? 0.45 : 0.25)
    }
}
