import QtQuick
import Vesk.App

// A text the user reads, exposed to screen readers as static text named by
// what it says. With `alert` set (validation texts, error notices) it is an
// alert instead, read out as soon as it appears or changes while shown.
Text {
    id: line
    property bool alert: false

    Accessible.role: alert ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: text

    function announceIfShown() {
        if (alert && visible && text !== "")
            Accessibility.announce(line)
    }
    // Once every binding has caught up, so the alert reads the new text. A
    // timer of its own, not Qt.callLater: a text destroyed in the meantime
    // (a list row scrolled away) takes its timer with it.
    onVisibleChanged: if (alert) announceLater.restart()
    onTextChanged: if (alert) announceLater.restart()
    Timer {
        id: announceLater
        interval: 0
        onTriggered: line.announceIfShown()
    }
}
