import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The left column of the shell: the brand, the workspace switcher, the
// navigation, the read-only notice and the account panel.
Item {
    id: sidebar
    objectName: "sidebar"
    required property HomeShellState shell
    required property VeskStudioAppState app
    required property Session session

    Rectangle {
        anchors.fill: parent
        color: VeskColors.alpha(VeskColors.background, 0.55)
    }
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: VeskColors.border
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 15
        anchors.topMargin: 18
        anchors.bottomMargin: 14
        spacing: 0

        RowLayout {
            Layout.leftMargin: 4
            spacing: 11
            VeskMark {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            ColumnLayout {
                spacing: 1
                VeskText {
                    text: "Vesk Studio"
                    color: VeskColors.textPrimary
                    font: VeskTheme.font(15.5, Font.Bold, -0.2)
                }
                VeskText {
                    text: "for VazaRI"
                    color: VeskColors.textFaint
                    font: VeskTheme.font(11)
                }
            }
        }

        WorkspaceSwitcher {
            Layout.topMargin: 20
            Layout.fillWidth: true
            session: sidebar.session
        }

        VeskText {
            Layout.topMargin: 22
            Layout.leftMargin: 10
            Layout.bottomMargin: 8
            text: "NAVIGATION"
            color: VeskColors.textFaint
            font: VeskTheme.font(10, Font.Bold, 1.2)
        }

        Repeater {
            model: sidebar.shell.destinations
            delegate: HomeShellNavItem {
                id: navItem
                required property int index
                Layout.fillWidth: true
                Layout.bottomMargin: 3
                shortcut: index < 6 ? "Ctrl+" + (index + 1) : ""
                // Ctrl+1 to Ctrl+6 open the destinations in the order shown.
                Shortcut {
                    enabled: navItem.shortcut !== ""
                    sequence: navItem.shortcut
                    onActivated: sidebar.shell.go(navItem.destination)
                }
                selected: sidebar.shell.page === destination
                onChosen: sidebar.shell.go(destination)
            }
        }

        Item {
            Layout.fillHeight: true
        }

        Notice {
            objectName: "readOnlyNotice"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: sidebar.shell.readOnlyNotice !== ""
            text: sidebar.shell.readOnlyNotice
            tint: VeskColors.warning
            icon: "lock"
        }

        AccountPanel {
            Layout.fillWidth: true
            session: sidebar.session
            app: sidebar.app
        }
    }
}
