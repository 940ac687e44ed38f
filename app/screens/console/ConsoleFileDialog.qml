import QtQuick
import QtQuick.Dialogs

// The dialog that picks a script for the console: one file, VazaRI commands
// only. It reports to its answer (see vsk_file_picker.h) and is made and
// removed from C++.
FileDialog {
    objectName: "vskFileDialog"
    required property QtObject answer

    title: "Run a .vsk file"
    fileMode: FileDialog.OpenFile
    nameFilters: ["VazaRI commands (*.vsk)"]
    onAccepted: answer.chosen(selectedFile)
    onRejected: answer.cancelled()
}
