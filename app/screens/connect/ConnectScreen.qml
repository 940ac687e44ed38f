import QtQuick
import Vesk.App

// The first screen: where the server runs and who the user is, with advice on
// passwords and encryption for the address typed, the remembered connections,
// and the attempt itself.
Item {
    id: screen
    objectName: "connectScreen"
    required property VeskStudioAppState app
    readonly property bool wide: width >= 980
    // The card and the brand panel fade in from nothing, so the window's first
    // frame shows neither: they are built once it is on screen, and the window
    // appears that much sooner. The backdrop is all the first frame holds.
    property bool started: false

    ConnectScreenState {
        id: formState
        objectName: "connectState"
        app: screen.app
        onPasswordFocusRequested: {
            if (card.item)
                card.item.focusPassword()
        }
    }

    Connections {
        target: screen.Window.window
        enabled: !screen.started
        function onFrameSwapped() {
            screen.started = true
        }
    }
    // A window that is not drawn yet (started minimised) still gets its form.
    Timer {
        running: !screen.started
        interval: 1000
        onTriggered: screen.started = true
    }

    Backdrop {
        id: backdrop
        anchors.fill: parent
        intensity: 1.6
        scenery: GridPainter {
            anchors.fill: parent
        }

        Loader {
            active: screen.wide && screen.started
            visible: screen.wide
            width: parent.width - 560
            height: parent.height
            // From its file, so that what only it uses (the effects module of
            // its headline) is loaded with it and not before the first frame.
            source: "BrandPanel.qml"
        }

        Loader {
            id: card
            x: screen.wide ? parent.width - 560 : 0
            width: screen.wide ? 560 : parent.width
            height: parent.height
            active: screen.started
            sourceComponent: ConnectCard {
                form: formState
                behind: backdrop.behind
            }
        }
    }
}
