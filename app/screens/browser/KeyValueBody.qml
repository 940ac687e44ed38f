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
        visible: !body.detailState.showsTree && !body.detailState.textLimited
        kind: body.detailState.kind
        text: body.detailState.valueText
        enabled: body.detailState.canEdit
        fillHeight: true
        onEdited: text => body.detailState.edited(text)
    }

    Loader {
        anchors.fill: parent
        active: !body.detailState.showsTree && body.detailState.textLimited
        sourceComponent: preview
    }

    Loader {
        anchors.fill: parent
        active: body.detailState.showsTree
        sourceComponent: body.detailState.treeParses ? tree : broken
    }

    // The first part of a long text, read-only: laying out megabytes at
    // once would hold the window still for seconds.
    Component {
        id: preview
        ColumnLayout {
            spacing: 10
            Notice {
                objectName: "limitNotice"
                Layout.fillWidth: true
                text: body.detailState.limitNotice
                tint: VeskColors.accentLight
                icon: "info_outline"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OutlinedAction {
                objectName: "wholeTextButton"
                text: "Load the whole value"
                onClicked: body.detailState.showWholeText()
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: previewText.implicitWidth
                contentHeight: previewText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                }
                TextEdit {
                    id: previewText
                    objectName: "valuePreview"
                    text: body.detailState.previewText
                    readOnly: true
                    selectByMouse: true
                    font: VeskTheme.mono(13.5)
                    color: VeskColors.textMuted
                    selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Value, first part"
                }
            }
        }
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
