import QtQuick
import Vesk.App

// Monospaced text of the console's output: read-only, wrapping, selectable
// only through the output's own selection (see ConsoleSelector).
TextEdit {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
    persistentSelection: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
    font: VeskTheme.mono(13)
    color: VeskColors.textPrimary
    selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
    selectedTextColor: VeskColors.textPrimary
}
