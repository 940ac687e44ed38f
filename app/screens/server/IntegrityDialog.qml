import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The whole output of the integrity check, selectable, until it is closed.
VeskDialog {
    id: dialog
    objectName: "integrityDialog"
    required property ServerScreenState server

    title: server.outputTitle
    topPadding: 20
    bottomPadding: 24
    onClosed: server.closeOutput()

    // The screen may close it too (closeOutput()).
    Connections {
        target: dialog.server
        function onOutputChanged() {
            if (!dialog.server.outputShown)
                dialog.close()
        }
    }

    header: Text {
        leftPadding: 24
        topPadding: 22
        text: dialog.title
        color: VeskColors.textPrimary
        font: VeskTheme.titleLarge
    }

    contentItem: ColumnLayout {
        spacing: 18
        ScrollView {
            Layout.preferredWidth: 520
            Layout.preferredHeight: Math.min(output.implicitHeight, 360)
            clip: true
            ScrollBar.vertical: ScrollBar { Accessible.name: "Integrity report" }
            ScrollBar.horizontal: ScrollBar { Accessible.name: "Integrity report, across" }
            TextEdit {
                id: output
                objectName: "integrityOutput"
                width: 520
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                text: dialog.server.outputText
                color: VeskColors.textPrimary
                font: VeskTheme.mono(12.5)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        FilledButton {
            objectName: "closeOutputButton"
            Layout.alignment: Qt.AlignRight
            text: "Close"
            Accessible.name: text
            focus: true
            onClicked: dialog.close()
        }
    }
}
