import QtQuick
import QtQuick.Templates as T
import Vesk.App

// A round-cornered button holding one icon. Guarantees: its accessible name
// is its tooltip `tip` (a button with only an icon has no other text); Tab
// reaches it and shows the focus ring; Enter, Space and the accessibility
// press action activate it; a disabled one reports it. The tooltip, with the
// `shortcut` when one is given ("Run (Enter)"), shows on hover or keyboard
// focus and hides as soon as the button is pressed, so it never covers the
// menu or dialog the button opens.
// The template, not the style's tool button: this one draws its own
// background and icon, and the style's would only add its bindings to each
// of the hundreds of buttons a list of cards holds.
T.ToolButton {
    id: button
    property string iconName
    property real iconSize: 18
    property color iconColor: VeskColors.textMuted
    property string tip
    property string shortcut
    readonly property string tipText: shortcut !== "" ? tip + " (" + shortcut + ")" : tip
    // Set by a press, cleared once the pointer and the focus have left.
    property bool tipDismissed: false

    implicitWidth: iconSize + 14
    implicitHeight: iconSize + 14
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.description: shortcut !== "" ? tipText : ""
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()

    onPressed: {
        tipDismissed = true
        tipWanted = true
    }
    onClicked: tipDismissed = true
    onHoveredChanged: {
        if (hovered)
            tipWanted = true
        else if (!activeFocus)
            tipDismissed = false
    }
    onActiveFocusChanged: if (!activeFocus && !hovered) tipDismissed = false

    contentItem: Icon {
        // The size the button gives its content, from the start: the icon
        // is centred in it, and a later resize would lay it out again.
        width: button.availableWidth
        height: button.availableHeight
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }
    // The tint of a pointed at or pressed button, built with the tooltip:
    // the hover or press that shows it is what builds it, in the same frame.
    background: Loader {
        active: button.tipWanted
        sourceComponent: Rectangle {
            radius: 8
            color: "white"
            opacity: button.pressed ? 0.10 : (button.hovered ? 0.06 : 0)
            // Not drawn at all while it is clear: each drawn rounded
            // rectangle costs the renderer a node and a painted corner.
            visible: opacity > 0
        }
    }
    // The focus ring and the tooltip, built when first wanted: a list of
    // cards holds hundreds of these buttons, and few of them are ever
    // pointed at, pressed or reached by Tab. The focus that shows the ring is
    // what builds it, so it shows in the same frame.
    property bool tipWanted: false
    onVisualFocusChanged: if (visualFocus) tipWanted = true
    Loader {
        anchors.fill: parent
        z: 1000
        active: button.tipWanted
        sourceComponent: Item {
            FocusRing {
                target: button
                anchors.margins: -1
            }
            VeskToolTip {
                objectName: "tooltip"
                parent: button
                visible: button.tip !== "" && (button.hovered || button.visualFocus) && !button.tipDismissed
                text: button.tipText
            }
        }
    }
}
