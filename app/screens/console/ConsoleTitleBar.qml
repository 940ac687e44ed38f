import QtQuick
import QtQuick.Layouts
import Vesk.App

// The terminal's title bar: three dots like a window's controls (they do
// nothing), the centred "vazari · workspace · address", and a blank on the
// right as wide as the dots so that the text stays centred.
Item {
    id: bar
    objectName: "consoleTitleBar"
    property string text
    implicitHeight: 38

    // Rounded on top like the card, square where it meets the output.
    Rectangle {
        anchors.fill: parent
        radius: 13
        color: VeskColors.terminalTitleBar
        Rectangle {
            width: parent.width
            height: parent.radius
            anchors.bottom: parent.bottom
            color: parent.color
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        anchors.bottom: parent.bottom
        color: VeskColors.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 0

        Row {
            Layout.preferredWidth: 54
            spacing: 7
            Repeater {
                model: [VeskColors.danger, VeskColors.warning, VeskColors.success]
                delegate: Rectangle {
                    required property color modelData
                    width: 11
                    height: 11
                    radius: 5.5
                    color: modelData
                    opacity: 0.9
                }
            }
        }
        VeskText {
            objectName: "consoleTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: bar.text
            color: VeskColors.textFaint
            font: VeskTheme.mono(11.5)
        }
        Item {
            Layout.preferredWidth: 54
        }
    }
}
