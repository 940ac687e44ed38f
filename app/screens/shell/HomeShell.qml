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
                            required property var modelData
                            readonly property string screenName: shell.screens[modelData.id]
                            objectName: "slot_" + modelData.id
                            anchors.fill: parent
                            visible: shell.page === modelData.id
                            enabled: visible
                            active: shell.built.includes(modelData.id)
                            // One line a screen; a destination without its
                            // screen yet shows the placeholder.
                            readonly property var screenComponents: ({
                                "NoWorkspace": noWorkspace,
                                "ConsoleScreen": consoleScreen,
                                "QueryScreen": queryScreen,
                                "BrowserScreen": browserScreen,
                                "ServerScreen": serverScreen,
                                "ActivityScreen": activityScreen,
                                "UsersScreen": usersScreen,
                            })
                            sourceComponent: screenComponents[screenName] ?? placeholder

                            Component {
                                id: noWorkspace
                                NoWorkspacePage {
                                    session: root.session
                                }
                            }
                            Component {
                                id: consoleScreen
                                ConsoleScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: browserScreen
                                BrowserScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: queryScreen
                                QueryScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: serverScreen
                                ServerScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: activityScreen
                                ActivityScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: usersScreen
                                UsersScreen {
                                    session: root.session
                                }
                            }
                            Component {
                                id: placeholder
                                EmptyState {
                                    objectName: "placeholder_" + slot.modelData.id
                                    icon: slot.modelData.icon
                                    title: slot.modelData.title
                                    message: slot.modelData.message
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
