import QtQuick
import Vesk.App

// The card that holds most content: rounded, bordered, a dark vertical
// gradient with a faint sheen along its top edge and a soft shadow below.
Item {
    id: panel
    property real inset: 18
    default property alias content: body.data

    SoftGlow {
        anchors.fill: card
        anchors.topMargin: 6
        glowRadius: 14
        spread: 0.1
        cornerRadius: 14 + 14
        color: VeskColors.panelShadow
        // The card is opaque but for its rounded corners.
        coveredInset: card.radius
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        border.color: VeskColors.border
        border.width: 1
        gradient: Gradient {
            GradientStop { position: 0; color: VeskColors.panelTop }
            GradientStop { position: 1; color: VeskColors.panelBottom }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 14
            y: 1
            height: Math.max(1, parent.height * 0.015)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: VeskColors.sheenClear }
                GradientStop { position: 0.5; color: VeskColors.sheen }
                GradientStop { position: 1; color: VeskColors.sheenClear }
            }
        }
    }

    // No mask for the rounded corners: an offscreen layer as large as the
    // panel for a few corner pixels. Content laid edge to edge (inset 0)
    // keeps its own margin at the corners, as the key list does.
    Item {
        id: body
        anchors.fill: card
        anchors.margins: Math.max(1, panel.inset)
    }
}
