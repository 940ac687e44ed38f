import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vesk.App

// The modal dialog of the theme: the one frame every dialog is drawn in.
// Every dialog is opened the same way: the view creates it from its
// Component, with what it shows (the Question a state asked, or the state
// it works on), and opens it; the dialog removes itself once closed.
//
//     onPrompted: (prompt) => promptDialog.createObject(view, { question: prompt }).open()
//
// For a `question` it answers no however it closes, unless a button
// answered first, and releases the question once gone. Guarantees: screen
// readers know it as a dialog named by its `title` (the question's title
// unless the dialog names itself); it takes the keyboard focus when it opens
// (the control inside marked `focus: true` gets it); Escape closes it where
// its close policy allows (by default Escape and a tap beside it); when it
// closes, the focus goes back to the control that had it before, unless
// closing moved it on (to another dialog).
Dialog {
    id: dialog
    property Question question: null

    title: question ? question.title : ""
    // Each dialog draws its title inside its content.
    header: Item {
        visible: false
    }
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 24
    bottomPadding: 20

    // The frame Qt Quick shows the dialog in is what screen readers see.
    function nameFrame() {
        contentItem.parent.Accessible.name = title
    }
    onTitleChanged: nameFrame()
    Component.onCompleted: nameFrame()

    FocusReturn {
        id: focusReturn
        popup: dialog
    }
    onAboutToShow: focusReturn.remember()
    onClosed: {
        focusReturn.giveBack()
        destroy()
    }
    // Released only once the dialog is gone, so that no binding reads a
    // question that has been deleted.
    Component.onDestruction: if (question) question.release()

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
