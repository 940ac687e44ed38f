import QtQuick
import QtQuick.Controls
import Vesk.App

// The text button of the theme, in the secondary colour. Guarantees: a
// button named by its text; Tab reaches it and shows the focus ring; Enter,
// Space and the accessibility press action activate it; a disabled one
// reports it.
Button {
    id: button
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: VeskTheme.button
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? VeskColors.accentLight : VeskColors.textFaint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: "white"
        opacity: button.pressed ? 0.08 : (button.hovered ? 0.05 : 0)
    }
    FocusRing {
        target: button
    }
}
