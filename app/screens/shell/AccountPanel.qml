import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// Who is signed in where, at the bottom of the sidebar, with the "Servers"
// menu: another remembered connection, or Disconnect.
Item {
    id: panel
    objectName: "accountPanel"
    required property Session session
    required property VeskStudioAppState app
    implicitHeight: 58

    AccountPanelState {
        id: account
        objectName: "accountPanelState"
        session: panel.session
        app: panel.app
        onPrompted: (prompt) => promptDialog.createObject(panel, { question: prompt }).open()
    }
    Component {
        id: promptDialog
        TextPromptDialog {}
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: VeskColors.alpha(VeskColors.surface, 0.85)
        border.color: VeskColors.border
        border.width: 1
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 6
        spacing: 10

        GradientRect {
            objectName: "avatar"
            implicitWidth: 34
            implicitHeight: 34
            radius: 17
            direction: GradientRect.Diagonal
            from: VeskColors.alpha(VeskColors.ofRole(account.role), 0.55)
            to: VeskColors.alpha(VeskColors.ofRole(account.role), 0.18)
            borderColor: VeskColors.alpha(VeskColors.ofRole(account.role), 0.50)
            borderWidth: 1
            Text {
                anchors.centerIn: parent
                Accessible.ignored: true
                text: account.initial
                color: "white"
                font: VeskTheme.font(14, Font.Bold)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // The name keeps its width until the row is full, then gives way
            // to the role tag beside it.
            Item {
                id: userRow
                Layout.fillWidth: true
                implicitHeight: roleTag.implicitHeight
                VeskText {
                    id: userName
                    objectName: "accountUser"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, userRow.width - roleTag.width - 7))
                    text: account.user
                    elide: Text.ElideRight
                    color: VeskColors.textPrimary
                    font: VeskTheme.font(13.5, Font.DemiBold)
                }
                Tag {
                    id: roleTag
                    x: userName.width + 7
                    anchors.verticalCenter: parent.verticalCenter
                    role: account.role
                }
            }
            VeskText {
                objectName: "accountAddress"
                Layout.fillWidth: true
                text: account.address
                elide: Text.ElideRight
                color: VeskColors.textFaint
                font: VeskTheme.mono(11)
            }
        }

        IconButton {
            id: serversButton
            objectName: "serversButton"
            iconName: "swap_horiz"
            iconSize: 19
            tip: "Servers"
            onClicked: { account.refresh(); menu.open() }
        }
    }

    VeskMenu {
        id: menu
        objectName: "serversMenu"
        title: "Servers"
        width: Math.max(220, panel.width)
        x: panel.width - width
        y: -height - 6
        entries: account.entries
        onChosen: (index) => account.choose(index)
    }
}
