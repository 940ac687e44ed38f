import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The frame around the working screens while a session is connected: the
// sidebar, the working area (one slot per destination, built on first visit
// and kept alive) and the status bar.
Item {
    id: root
    objectName: "homeShell"
    required property VeskStudioAppState app
    required property Session session

    HomeShellState {
        id: shell
        objectName: "homeShellState"
        session: root.session
        onFaded: fade.restart()
    }

    Backdrop {
        anchors.fill: parent
        intensity: 0.7

        RowLayout {
            anchors.fill: parent
            spacing: 0

            HomeShellSidebar {
                Layout.preferredWidth: 248
                Layout.fillHeight: true
                shell: shell
                app: root.app
                session: root.session
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                Item {
                    id: work
                    objectName: "workArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    Repeater {
                        model: shell.slotList
                        delegate: Loader {
                            id: slot
                            required property string destination
                            required property string icon
                            required property string title
                            required property string message
                            required property string screen
                            required property bool built
                            objectName: "slot_" + destination
                            anchors.fill: parent
                            visible: shell.page === destination
                            enabled: visible
                            active: built
                            // One line a screen, loaded from its file the
                            // first time its destination is chosen; a
                            // destination without its screen yet shows the
                            // placeholder.
                            readonly property var screenFiles: ({
                                "NoWorkspace": "NoWorkspacePage.qml",
                                "ConsoleScreen": "../console/ConsoleScreen.qml",
                                "QueryScreen": "../query/QueryScreen.qml",
                                "BrowserScreen": "../browser/BrowserScreen.qml",
                                "ServerScreen": "../server/ServerScreen.qml",
                                "ActivityScreen": "../activity/ActivityScreen.qml",
                                "UsersScreen": "../users/UsersScreen.qml",
                            })
                            readonly property string screenFile: screenFiles[screen] ?? ""
                            // Loading the same file again would build
                            // the screen anew and lose its state.
                            function showScreen() {
                                if (screenFile === "")
                                    sourceComponent = placeholder
                                else if (source.toString() !== Qt.resolvedUrl(screenFile).toString())
                                    setSource(screenFile, { session: root.session })
                            }
                            onScreenFileChanged: showScreen()
                            Component.onCompleted: showScreen()

                            Component {
                                id: placeholder
                                EmptyState {
                                    objectName: "placeholder_" + slot.destination
                                    icon: slot.icon
                                    title: slot.title
                                    message: slot.message
                                }
                            }
                        }
                    }
                }

                HomeShellStatusBar {
                    Layout.fillWidth: true
                    session: root.session
                }
            }
        }
    }

    NumberAnimation {
        id: fade
        target: work
        property: "opacity"
        from: 0
        to: 1
        duration: VeskTheme.screenFade
        easing.type: Easing.OutQuad
    }
}
