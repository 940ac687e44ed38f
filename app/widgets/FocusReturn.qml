import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back to where it was when a popup (a menu, a
// dialog) opened, once the popup has closed, unless closing moved it on (to
// a dialog the popup's choice opened). Place it inside the popup. A popup
// opened from a line of a closing menu gives the focus to what opened the
// menu, since the line goes away with it; a menu says so by giving its
// content item a `focusOpener` property.
QtObject {
    required property T.Popup popup
    // The item that had the focus when the popup opened.
    property Item before: null

    function remember() {
        const focused = popup.parent ? popup.parent.Window.activeFocusItem : null
        before = openerOf(focused) ?? focused
    }
    function openerOf(item) {
        for (let i = item; i; i = i.parent) {
            if (i.focusOpener !== undefined)
                return i.focusOpener
        }
        return null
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
