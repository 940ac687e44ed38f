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
    readonly property alias detailState: keyState

    signal gone(string key)
    signal renamed(string name)

    KeyDetailState {
        id: keyState
        objectName: "keyDetailState"
        session: detail.session
        key: detail.key
        onGone: detail.gone(detail.key)
        onRenamed: name => detail.renamed(name)
        onRenamePrompted: prompt => renameDialog.createObject(detail, {
                    "question": prompt,
                    "prefill": detail.key
                }).open()
        onExpiryPrompted: prompt => expiryDialog.createObject(detail, {
                    "question": prompt,
                    "prefill": keyState.expiryPrefill
                }).open()
    }

    Component {
        id: renameDialog
        RenameKeyDialog {
        }
    }
    Component {
        id: expiryDialog
        ExpiryDialog {
        }
    }

    Skeleton {
        objectName: "detailSkeleton"
        visible: keyState.phase === "loading"
        width: parent.width
        height: 160
        SkeletonBox {
            x: 0
            y: 4
            width: Math.min(260, detail.width * 0.5)
            height: 18
        }
        SkeletonBox {
            x: 0
            y: 40
            width: Math.min(420, detail.width * 0.8)
            height: 12
        }
        SkeletonBox {
            x: 0
            y: 72
            width: Math.min(340, detail.width * 0.65)
            height: 12
        }
    }

    Notice {
        objectName: "detailLoadError"
        visible: keyState.phase === "failed"
        width: parent.width
        text: keyState.error
        tint: VeskColors.danger
        icon: "error_outline"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    ColumnLayout {
        anchors.fill: parent
        visible: keyState.phase === "ready"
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
                onClicked: keyState.copyValue()
            }
            IconButton {
                objectName: "renameButton"
                iconName: "drive_file_rename_outline"
                tip: "Rename"
                Accessible.name: "Rename"
                enabled: keyState.canWrite
                onClicked: keyState.rename()
            }
            IconButton {
                objectName: "expiryButton"
                iconName: "timer"
                tip: "Expiry"
                Accessible.name: "Expiry"
                enabled: keyState.canWrite
                onClicked: keyState.expiry()
            }
            IconButton {
                objectName: "deleteButton"
                iconName: "delete_outline"
                iconColor: enabled ? VeskColors.danger : VeskColors.textFaint
                tip: "Delete"
                shortcut: "Del"
                enabled: keyState.canWrite
                onClicked: keyState.deleteKey()
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 14
            TypePicker {
                objectName: "typePicker"
                kind: keyState.kind
                kinds: keyState.kinds
                enabled: keyState.canEdit
                onChosen: kind => keyState.changeType(kind)
            }
            TextTreeSwitch {
                objectName: "textTreeSwitch"
                visible: keyState.treeSwitchShown
                tree: keyState.treeView
                onToggled: tree => keyState.treeView = tree
            }
            KeyFact {
                objectName: "modifiedFact"
                icon: "update"
                text: keyState.modifiedText
            }
            KeyFact {
                objectName: "expiryFact"
                visible: !keyState.expires
                icon: "all_inclusive"
                text: "Never expires"
            }
            Loader {
                active: keyState.expires
                visible: active
                sourceComponent: Countdown {
                    objectName: "detailCountdown"
                    ttl: keyState.ttl
                    loadedAt: keyState.loadedAt
                    prefix: "Expires in "
                    fontSize: 12.5
                    onExpired: keyState.load()
                }
            }
            KeyFact {
                objectName: "msgpackFact"
                visible: keyState.msgpack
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
            detailState: keyState
        }

        Notice {
            objectName: "detailError"
            Layout.fillWidth: true
            visible: keyState.hasError
            text: keyState.error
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
                text: keyState.statusText
                color: keyState.statusWarns ? VeskColors.warning : VeskColors.textMuted
                font: VeskTheme.bodySmall
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OutlinedButton {
                objectName: "revertButton"
                text: "Revert"
                enabled: keyState.canRevert
                onClicked: keyState.revert()
            }
            FilledButton {
                objectName: "saveButton"
                text: keyState.saveLabel
                enabled: keyState.canSave
                Accessible.description: "Ctrl+S"
                onClicked: keyState.save()
                VeskToolTip {
                    visible: parent.hovered
                    text: "Save (Ctrl+S)"
                }
            }
        }
    }
}
