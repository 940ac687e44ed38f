import QtQuick
import QtQuick.Dialogs

// The data screen's export and import dialog. It has a file of its own and
// is made the first time it opens: the dialogs' module and the libraries
// behind it then load only once a file is to be picked, instead of staying
// in memory for as long as the data screen is shown.
FileDialog {
    // Saving a new file (export), else opening one (import).
    property bool saving: false
    // The import mode chosen in the menu before the dialog opened.
    property int modeIndex: 0

    fileMode: saving ? FileDialog.SaveFile : FileDialog.OpenFile
    defaultSuffix: saving ? "jsonl" : ""
    nameFilters: ["JSON Lines (*.jsonl)", "All files (*)"]
}
