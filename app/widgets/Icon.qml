import QtQuick
import Vesk.App

// One Material icon by name: Icon { name: "bolt"; size: 16; color: ... }
// A picture only: screen readers skip it (the control or text beside it
// says what it means).
Text {
    property string name
    property real size: 16

    font.family: VeskTheme.iconFamily
    font.pixelSize: size
    text: VeskIcons.glyph(name)
    color: VeskColors.textMuted
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
