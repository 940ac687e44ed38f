import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The data screen: the keys of the workspace on the left, the detail of the
// selected one on the right.
Item {
    id: screen
    objectName: "browserScreen"
    required property Session session
    // The detail on view, or null.
    property KeyDetail detail: null

    BrowserScreenState {
        id: browser
        objectName: "browserState"
        session: screen.session
    }

    function openNewKey() {
        if (!browser.canCreate)
            return;
        newKeyDialog.createObject(screen, {
                "session": screen.session
            }).open();
    }

    KeyTransfer {
        id: transfer
        objectName: "keyTransfer"
        session: screen.session
    }

    // The file dialogs answer here; so can a test or the tour, as if a file
    // had been chosen.
    function exportChosen(file) {
        transfer.exportTo(file, browser.pattern, browser.total);
    }
    function importChosen(file, modeIndex) {
        transfer.importFrom(file, modeIndex);
    }

    // Each file dialog is made from its file the first time it opens.
    property QtObject exportDialog: null
    property QtObject importDialog: null
    function openExportDialog() {
        if (!exportDialog) {
            exportDialog = Qt.createComponent("KeyFileDialog.qml").createObject(screen, {
                    "objectName": "exportFileDialog",
                    "title": "Export keys",
                    "saving": true
                });
            exportDialog.accepted.connect(() => screen.exportChosen(exportDialog.selectedFile));
        }
        exportDialog.open();
    }
    function openImportDialog(modeIndex) {
        if (!importDialog) {
            importDialog = Qt.createComponent("KeyFileDialog.qml").createObject(screen, {
                    "objectName": "importFileDialog",
                    "title": "Import keys"
                });
            importDialog.accepted.connect(() => screen.importChosen(importDialog.selectedFile, importDialog.modeIndex));
        }
        importDialog.modeIndex = modeIndex;
        importDialog.open();
    }

    Component {
        id: newKeyDialog
        NewKeyDialog {
            onCreated: name => browser.keyCreated(name)
        }
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: screen.visible
        onActivated: keyList.focusFilter()
    }
    Shortcut {
        sequence: "Ctrl+N"
        enabled: screen.visible && browser.canCreate
        onActivated: screen.openNewKey()
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: screen.visible && screen.detail !== null && screen.detail.detailState.canSave
        onActivated: screen.detail.detailState.save()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Data"
            subtitle: browser.subtitle
            icon: "storage"

            IconButton {
                objectName: "refreshButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "refresh"
                tip: "Refresh"
                Accessible.name: "Refresh"
                onClicked: browser.reload()
            }
            OutlinedButton {
                id: exportButton
                objectName: "exportButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Export..."
                iconName: "file_download"
                tip: "The keys of the filter into a JSON Lines file"
                enabled: transfer.canExport
                onClicked: screen.openExportDialog()
            }
            OutlinedButton {
                id: importButton
                objectName: "importButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Import..."
                iconName: "file_upload"
                tip: "Keys from a JSON Lines file into this workspace"
                enabled: transfer.canImport
                onClicked: importMenu.open()

                VeskMenu {
                    id: importMenu
                    objectName: "importModeMenu"
                    title: "Import keys"
                    y: importButton.height + 6
                    width: 260
                    entries: transfer.modeEntries
                    onChosen: index => {
                        screen.openImportDialog(transfer.modeOfEntry(index));
                    }
                }
            }
            FilledButton {
                objectName: "newKeyButton"
                text: "New key"
                iconName: "add"
                enabled: browser.canCreate
                Accessible.description: "Ctrl+N"
                onClicked: screen.openNewKey()
                VeskToolTip {
                    visible: parent.hovered
                    text: "New key (Ctrl+N)"
                }
            }
        }

        KeyTransferBar {
            Layout.fillWidth: true
            Layout.topMargin: -6
            transfer: transfer
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 18

            KeyListPanel {
                id: keyList
                Layout.preferredWidth: 380
                Layout.fillHeight: true
                browser: browser
                onDeleteRequested: {
                    if (screen.detail !== null && screen.detail.detailState.canWrite)
                        screen.detail.detailState.deleteKey();
                }
            }

            Panel {
                objectName: "detailPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                inset: 18

                EmptyState {
                    objectName: "selectKeyState"
                    anchors.fill: parent
                    visible: !browser.hasSelection
                    icon: "touch_app"
                    title: "Select a key"
                    message: "Choose a key on the left to see and edit its value."
                }

                // One detail per workspace and key: another key, or the same
                // name in another workspace, gets a fresh one.
                Repeater {
                    model: browser.detailId !== "" ? [{
                            "id": browser.detailId,
                            "key": browser.detailKey
                        }] : []
                    delegate: KeyDetail {
                        id: keyDetail
                        required property var modelData
                        objectName: "keyDetail"
                        width: parent ? parent.width : 0
                        height: parent ? parent.height : 0
                        session: screen.session
                        key: modelData.key
                        onGone: key => browser.keyGone(key)
                        onRenamed: name => browser.keyRenamed(name)
                        Component.onCompleted: screen.detail = keyDetail
                        Component.onDestruction: if (screen.detail === keyDetail)
                            screen.detail = null
                    }
                }
            }
        }
    }
}
