import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The value of the detail: the editor of its kind, or, for an array or an
// object, the tree of the text as it stands (edits included).
Item {
    id: body
    required property KeyDetailState detailState

    ValueEditor {
        objectName: "valueEditor"
        anchors.fill: parent
        visible: !body.detailState.showsTree
        kind: body.detailState.kind
        value: body.detailState.value
        editable: body.detailState.canEdit
        fillsHeight: true
    }

    Loader {
        anchors.fill: parent
        active: body.detailState.showsTree
        sourceComponent: body.detailState.treeParses ? tree : broken
    }

    Component {
        id: tree
        JsonTree {
            objectName: "valueTree"
            value: body.detailState.treeValue
        }
    }
    Component {
        id: broken
        Item {
            Notice {
                objectName: "treeWarning"
                width: parent.width
                text: "The text is not valid JSON yet: switch back to Text to fix it."
                tint: VeskColors.warning
                icon: "warning_amber"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
