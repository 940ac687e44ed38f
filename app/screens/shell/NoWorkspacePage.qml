import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Shown in place of the data, query and server screens while the session is
// in no workspace: why, and the reachable workspaces to choose from.
EmptyState {
    id: page
    objectName: "noWorkspacePage"
    required property Session session

    icon: "layers"
    title: noWorkspace.title
    message: noWorkspace.message

    NoWorkspaceState {
        id: noWorkspace
        objectName: "noWorkspaceState"
        session: page.session
    }

    // The buttons wrap within the page's column; the block they make is centred.
    Item {
        visible: noWorkspace.buttons.count > 0
        width: Math.min(380, page.width - 32)
        height: choices.height
        Flow {
            id: choices
            objectName: "workspaceChoices"
            width: parent.width
            x: (parent.width - childrenRect.width) / 2
            spacing: 8
            Repeater {
                model: noWorkspace.buttons
                delegate: NoWorkspaceButton {
                    required property string name
                    required property string glyph
                    text: name
                    iconName: glyph
                    onClicked: noWorkspace.choose(name)
                }
            }
        }
    }
}
