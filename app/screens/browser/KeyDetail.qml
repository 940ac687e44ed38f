import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The detail of one key: its name and actions, the facts about it, the value
// as text or as a tree, and Revert and Save.
Item {
    id: detail
    required property Session session
    required property string key
    readonly property alias detailState: state

    signal gone(string key)
    signal renamed(string name)

    KeyDetailState {
        id: state
        objectName: "keyDetailState"
        session: detail.session
        key: detail.key
        onGone: detail.gone(detail.key)
        onRenamed: (name) => detail.renamed(name)
        onRenamePrompted: (prompt) => renameDialog.createObject(detail, { question: prompt, prefill: detail.key }).open()
        onExpiryPrompted: (prompt) => expiryDialog.createObject(detail, { question: prompt, prefill: state.expiryPrefill }).open()
    }

    Component {
        id: renameDialog
        RenameKeyDialog {}
    }
    Component {
        id: expiryDialog
        ExpiryDialog {}
    }

    Skeleton {
        objectName: "detailSkeleton"
        visible: state.phase === "loading"
        width: parent.width
        height: 160
        SkeletonBox { x: 0; y: 4; width: Math.min(260, detail.width * 0.5); height: 18 }
        SkeletonBox { x: 0; y: 40; width: Math.min(420, detail.width * 0.8); height: 12 }
        SkeletonBox { x: 0; y: 72; width: Math.min(340, detail.width * 0.65); height: 12 }
    }

    Notice {
        objectName: "detailLoadError"
        visible: state.phase === "failed"
        width: parent.width
        text: state.error
        tint: VeskColors.danger
        icon: "error_outline"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    ColumnLayout {
        anchors.fill: parent
        visible: state.phase === "ready"
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            TextEdit {
                objectName: "detailKeyName"
                Layout.fillWidth: true
                text: detail.key
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.NoWrap
                clip: true
                font: VeskTheme.mono(16, Font.DemiBold)
                color: VeskColors.textPrimary
                selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            IconButton {
                objectName: "copyValueButton"
                iconName: "content_copy"
                tip: "Copy value"
                Accessible.name: "Copy value"
                onClicked: state.copyValue()
            }
            IconButton {
                objectName: "renameButton"
                iconName: "drive_file_rename_outline"
                tip: "Rename"
                Accessible.name: "Rename"
                enabled: state.canWrite
                onClicked: state.rename()
            }
            IconButton {
                objectName: "expiryButton"
                iconName: "timer"
                tip: "Expiry"
                Accessible.name: "Expiry"
                enabled: state.canWrite
                onClicked: state.expiry()
            }
            IconButton {
                objectName: "deleteButton"
                iconName: "delete_outline"
                iconColor: enabled ? VeskColors.danger : VeskColors.textFaint
                tip: "Delete (Del)"
                Accessible.name: "Delete"
                Accessible.description: "Delete"
                enabled: state.canWrite
                onClicked: state.deleteKey()
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 14
            TypePicker {
                objectName: "typePicker"
                kind: state.kind
                kinds: state.kinds
                enabled: state.canEdit
                onChosen: (kind) => state.changeType(kind)
            }
            TextTreeSwitch {
                objectName: "textTreeSwitch"
                visible: state.treeSwitchShown
                tree: state.treeView
                onToggled: (tree) => state.treeView = tree
            }
            KeyFact {
                objectName: "modifiedFact"
                icon: "update"
                text: state.modifiedText
            }
            KeyFact {
                objectName: "expiryFact"
                visible: !state.expires
                icon: "all_inclusive"
                text: "Never expires"
            }
            Loader {
                active: state.expires
                visible: active
                sourceComponent: Countdown {
                    objectName: "detailCountdown"
                    ttl: state.ttl
                    loadedAt: state.loadedAt
                    prefix: "Expires in "
                    fontSize: 12.5
                    onExpired: state.load()
                }
            }
            KeyFact {
                objectName: "msgpackFact"
                visible: state.msgpack
                icon: "memory"
                text: "Stored as MessagePack"
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: VeskColors.border
        }

        KeyValueBody {
            objectName: "valueBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            detailState: state
        }

        Notice {
            objectName: "detailError"
            Layout.fillWidth: true
            visible: state.hasError
            text: state.error
            tint: VeskColors.danger
            icon: "error_outline"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: VeskColors.border
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "detailStatus"
                Layout.fillWidth: true
                text: state.statusText
                color: state.statusWarns ? VeskColors.warning : VeskColors.textMuted
                font: VeskTheme.bodySmall
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            RevertButton {
                objectName: "revertButton"
                text: "Revert"
                enabled: state.canRevert
                onClicked: state.revert()
            }
            FilledButton {
                objectName: "saveButton"
                text: state.saveLabel
                enabled: state.canSave
                Accessible.description: "Ctrl+S"
                onClicked: state.save()
                VeskToolTip {
                    visible: parent.hovered
                    text: "Save (Ctrl+S)"
                }
            }
        }
    }
}
