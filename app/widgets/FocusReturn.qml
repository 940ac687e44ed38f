import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back to where it was when a popup (a menu, a
// dialog) opened, once the popup has closed, unless closing moved it on (to
// a dialog the popup's choice opened). Place it inside the popup.
QtObject {
    required property T.Popup popup
    // The item that had the focus when the popup opened.
    property Item before: null

    function remember() {
        before = popup.parent ? popup.parent.Window.activeFocusItem : null
    }
    function giveBack() {
        const back = before
        before = null
        if (!back || !back.visible)
            return
        const now = back.Window.activeFocusItem
        if (!now || now === back.Window.contentItem || inside(now))
            back.forceActiveFocus(Qt.PopupFocusReason)
    }
    function inside(item) {
        for (let i = item; i; i = i.parent) {
            if (i === popup.contentItem)
                return true
        }
        return false
    }
}
