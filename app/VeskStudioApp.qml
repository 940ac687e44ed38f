import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk.App

// The root of the program: the connect screen while no session is attached,
// the session's home shell while one is, and the window's dialogs and messages.
ApplicationWindow {
    id: window
    objectName: "veskStudioApp"
    title: "Vesk Studio"
    width: 1360
    height: 840
    minimumWidth: 420
    minimumHeight: 520
    visible: false
    color: VeskColors.background
    font: VeskTheme.bodyMedium

    Material.theme: Material.Dark
    Material.accent: VeskColors.accent
    Material.primary: VeskColors.accent
    Material.background: VeskColors.surface
    Material.foreground: VeskColors.textPrimary

    VeskStudioAppState {
        id: appState
        objectName: "appState"
    }

    Loader {
        objectName: "connectScreenLoader"
        anchors.fill: parent
        active: appState.session === null
        sourceComponent: ConnectScreen {
            app: appState
        }
    }

    // One home shell per session: another session always gets a shell of its
    // own, with fresh state. The shell and its screens are loaded from their
    // file when the first session comes, so starting the program (the
    // connect screen) never waits for them.
    Repeater {
        model: appState.sessions
        delegate: Loader {
            required property Session modelData
            width: window.width
            height: window.height
            Component.onCompleted: setSource("screens/shell/HomeShell.qml",
                                             { app: appState, session: modelData })
        }
    }

    DialogHost {
        objectName: "dialogHost"
        // Each dialog's file is loaded the first time it is asked for.
        onAsked: (question) => Qt.createComponent(question.kind === "trust" ? "widgets/TrustDialog.qml" : "widgets/ConfirmDialog.qml").createObject(window.contentItem, { question: question }).open()
    }

    MessageHost {
        id: messages
        objectName: "messageHost"
        anchors.fill: parent
        z: 10
        MessageBar {
            host: messages
        }
    }
}
