import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The console's input: the prompt, a monospaced field of one line that grows
// to ten and then scrolls, a spinner while a command runs, and the run button.
Rectangle {
    id: row
    objectName: "consoleInputRow"
    required property ConsoleScreenState consoleState
    readonly property alias field: field

    implicitHeight: Math.max(44, scroller.wanted + 2)
    radius: 10
    color: VeskColors.terminalInput
    border.color: field.activeFocus ? VeskColors.alpha(VeskColors.accent, 0.45) : VeskColors.border
    border.width: 1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        spacing: 10

        VeskText {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2 + field.topPadding
            text: "vesk>"
            color: VeskColors.accentLight
            font: VeskTheme.mono(13.5, Font.DemiBold)
        }

        Flickable {
            id: scroller
            // One line that grows with the text up to ten, then scrolls.
            readonly property real wanted: Math.min(field.implicitHeight, field.topPadding + field.bottomPadding + 10 * field.contentHeight / Math.max(1, field.lineCount))
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: wanted
            contentWidth: width
            contentHeight: field.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            clip: true
            ScrollBar.vertical: ScrollBar { Accessible.name: "Command" }

            TextArea.flickable: TextArea {
                id: field
                objectName: "consoleInput"
                leftPadding: 0
                rightPadding: 0
                topPadding: 11
                bottomPadding: 11
                background: null
                wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
                selectByMouse: true
                font: VeskTheme.mono(13.5)
                color: VeskColors.textPrimary
                placeholderText: "Type a command and press Enter. A { or [ left open goes on over several lines"
                placeholderTextColor: VeskColors.textFaint
                selectionColor: VeskColors.alpha(VeskColors.accent, 0.45)
                selectedTextColor: VeskColors.textPrimary
                text: row.consoleState.input
                onTextChanged: row.consoleState.input = text
                Accessible.role: Accessible.EditableText
                Accessible.name: placeholderText
                Accessible.multiLine: true
                // Tab and Shift+Tab move on, as in every other field; a tab
                // character is never typed here.
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                        field.nextItemInFocusChain(forward).forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        event.accepted = true
                        return
                    }
                    event.accepted = row.consoleState.onKey(event.key, event.modifiers, event.isAutoRepeat)
                }
            }
        }

        BusyIndicator {
            objectName: "consoleSpinner"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            padding: 0
            visible: row.consoleState.busy
            running: visible
        }

        IconButton {
            objectName: "runButton"
            Layout.alignment: Qt.AlignVCenter
            iconName: "keyboard_return"
            iconColor: enabled ? VeskColors.accentLight : VeskColors.textFaint
            tip: "Run"
            shortcut: "Enter"
            enabled: !row.consoleState.busy
            onClicked: row.consoleState.run()
        }
    }
}
