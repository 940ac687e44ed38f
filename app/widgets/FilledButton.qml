import QtQuick
import QtQuick.Controls
import Vesk.App

// The filled button of the theme; `danger` makes it the red confirming one.
// Guarantees: a button named by its text; Tab reaches it and shows the focus
// ring; Enter, Space and the accessibility press action activate it; a
// disabled one reports it.
Button {
    id: button
    property bool danger: false
    property string iconName
    readonly property color fill: danger ? VeskColors.danger : VeskColors.accent

    leftPadding: 18
    rightPadding: 18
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

    contentItem: Row {
        spacing: 8
        Icon {
            visible: button.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 17
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: !button.enabled ? VeskColors.textFaint : (button.danger ? "black" : "white")
        }
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 8
        color: button.enabled ? button.fill : VeskColors.raised
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "white"
            opacity: button.pressed ? 0.16 : (button.hovered ? 0.10 : 0)
        }
    }
    FocusRing {
        target: button
    }
}
