import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vesk.App

// The modal dialog of the theme, for one Question: it answers no however it
// closes, unless a button answered first, and removes itself (and the
// question) when closed. Guarantees: screen readers know it as a dialog
// named by the question's title; it takes the keyboard focus when it opens
// (the control inside marked `focus: true` gets it) and Escape closes it
// where its close policy allows.
Dialog {
    id: dialog
    required property Question question

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    // The frame Qt Quick shows the dialog in is what screen readers see.
    Component.onCompleted: contentItem.parent.Accessible.name = question.title
    padding: 24
    topPadding: 24
    bottomPadding: 20
    onClosed: destroy()
    // Released only once the dialog is gone, so that no binding reads a
    // question that has been deleted.
    Component.onDestruction: question.release()

    Overlay.modal: Rectangle { color: VeskColors.scrim }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160 }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 200; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    background: Item {
        RectangularGlow {
            anchors.fill: card
            anchors.topMargin: 10
            glowRadius: 30
            cornerRadius: 14 + glowRadius
            color: VeskColors.dialogShadow
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 14
            color: VeskColors.surface
            border.color: VeskColors.borderStrong
            border.width: 1
        }
    }
}
