import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vesk.App

// The whole output of the integrity check, selectable, until it is closed.
Dialog {
    id: dialog
    objectName: "integrityDialog"
    required property ServerScreenState server

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: server.outputShown
    title: server.outputTitle
    padding: 24
    topPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: server.closeOutput()
    // The frame Qt Quick shows the dialog in is what screen readers see.
    onTitleChanged: contentItem.parent.Accessible.name = title
    Component.onCompleted: contentItem.parent.Accessible.name = title

    Overlay.modal: Rectangle { color: VeskColors.scrim }

    background: Item {
        RectangularGlow {
            anchors.fill: card
            anchors.topMargin: 10
            glowRadius: 30
            cornerRadius: 14 + glowRadius
            color: VeskColors.dialogShadow
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 14
            color: VeskColors.surface
            border.color: VeskColors.borderStrong
            border.width: 1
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
