import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The current workspace at the top of the sidebar; pressing it opens the menu
// of the reachable workspaces (and, for administrators, "New workspace...").
Item {
    id: switcher
    objectName: "workspaceSwitcher"
    required property Session session
    implicitHeight: 54

    WorkspaceSwitcherState {
        id: workspaces
        objectName: "workspaceSwitcherState"
        session: switcher.session
        onPrompted: (prompt) => promptDialog.createObject(switcher, { question: prompt }).open()
    }
    Component {
        id: promptDialog
        TextPromptDialog {}
    }

    // Ctrl+K opens the menu from anywhere in the shell.
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: button.openMenu()
    }

    // For the keyboard and screen readers a button named by the current
    // workspace, with its tooltip as description; Tab reaches it, Enter or
    // Space opens the menu.
    Rectangle {
        id: button
        objectName: "workspaceButton"
        anchors.fill: parent
        activeFocusOnTab: true
        property bool tipDismissed: false
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: "Workspace " + workspaces.current
        Accessible.description: "Change workspace (Ctrl+K)"
        Accessible.onPressAction: button.openMenu()
        Keys.onReturnPressed: button.openMenu()
        Keys.onEnterPressed: button.openMenu()
        Keys.onSpacePressed: button.openMenu()
        function openMenu() {
            tipDismissed = true
            workspaces.refresh()
            menu.open()
        }
        FocusRing {
            target: button
            radius: 13
        }
        radius: 10
        color: hover.hovered || menu.visible ? VeskColors.alpha(VeskColors.raised, 0.95) : VeskColors.alpha(VeskColors.surface, 0.85)
        border.color: menu.visible ? VeskColors.alpha(VeskColors.accent, 0.45) : VeskColors.border
        border.width: 1
        Behavior on color { ColorAnimation { duration: 120 } }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
            onHoveredChanged: if (!hovered) button.tipDismissed = false
        }
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            onTapped: button.openMenu()
        }
        VeskToolTip {
            visible: hover.hovered && !menu.visible && !button.tipDismissed
            text: "Change workspace (Ctrl+K)"
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 11
            anchors.rightMargin: 10
            spacing: 10
            IconTile {
                icon: "layers"
                color: VeskColors.accent
                side: 30
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                VeskText {
                    text: "WORKSPACE"
                    color: VeskColors.textFaint
                    font: VeskTheme.font(9.5, Font.Bold, 1.0)
                }
                VeskText {
                    objectName: "currentWorkspace"
                    Layout.fillWidth: true
                    text: workspaces.current
                    elide: Text.ElideRight
                    color: workspaces.inWorkspace ? VeskColors.textPrimary : VeskColors.textMuted
                    font: VeskTheme.font(13.5, Font.DemiBold)
                }
            }
            Icon {
                name: "unfold_more"
                size: 18
                color: VeskColors.textMuted
            }
        }
    }

    VeskMenu {
        id: menu
        objectName: "workspaceMenu"
        title: "Workspaces"
        y: switcher.height + 6
        width: Math.max(220, switcher.width)
        entries: workspaces.entries
        onChosen: (index) => workspaces.choose(index)
    }
}
