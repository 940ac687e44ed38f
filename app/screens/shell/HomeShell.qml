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
                            required property string screen
                            required property bool built
                            objectName: "slot_" + destination
                            anchors.fill: parent
                            visible: shell.page === destination
                            enabled: visible
                            active: built
                            // The destinations table names each screen's file
                            // under app/screens/, one folder up from here.
                            readonly property url screenUrl: Qt.resolvedUrl("../" + screen)
                            // Loading the same file again would build
                            // the screen anew and lose its state.
                            function showScreen() {
                                if (source.toString() !== screenUrl.toString())
                                    setSource(screenUrl, { session: root.session })
                            }
                            onScreenUrlChanged: showScreen()
                            Component.onCompleted: showScreen()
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
