import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The accounts of the server, one card each, and the commands that change
// them. The list is what the last load returned; it reloads by the refresh
// button and after every command the server took.
Item {
    id: screen
    objectName: "usersScreen"
    required property Session session

    UsersScreenState {
        id: usersState
        objectName: "usersState"
        session: screen.session
        onUserDialogOpened: (dialog) => userDialog.createObject(screen, { question: dialog }).open()
        onGrantDialogOpened: (dialog) => grantDialog.createObject(screen, { question: dialog }).open()
        onPasswordPrompted: (prompt) => passwordDialog.createObject(screen, { question: prompt }).open()
    }
    Component {
        id: userDialog
        UserDialog {}
    }
    Component {
        id: grantDialog
        GrantDialog {}
    }
    Component {
        id: passwordDialog
        NewPasswordDialog {}
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 24
        anchors.bottomMargin: 0
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Users"
            subtitle: usersState.subtitle
            icon: "group"

            IconButton {
                objectName: "refreshButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "refresh"
                tip: "Refresh"
                onClicked: usersState.reload()
            }
            FilledButton {
                objectName: "newUserButton"
                text: "New user"
                iconName: "person_add"
                onClicked: usersState.newUser()
            }
        }

        Notice {
            objectName: "usersError"
            visible: usersState.body === UsersScreenState.Error
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: usersState.error
            tint: VeskColors.danger
            icon: "error_outline"
        }

        Skeleton {
            objectName: "usersLoading"
            visible: usersState.body === UsersScreenState.Loading
            Layout.fillWidth: true
            Layout.preferredHeight: 252
            Layout.alignment: Qt.AlignTop
            SkeletonBox { width: parent ? parent.width : 0; height: 120; cornerRadius: 14 }
            SkeletonBox { y: 132; width: parent ? parent.width : 0; height: 120; cornerRadius: 14 }
        }

        ListView {
            id: list
            objectName: "userList"
            visible: usersState.body === UsersScreenState.List
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            bottomMargin: 24
            model: usersState.users
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            Accessible.role: Accessible.List
            Accessible.name: "Users"
            ScrollBar.vertical: ScrollBar { Accessible.name: "Users" }

            header: Item {
                width: list.width
                height: authNotice.visible ? authNotice.implicitHeight + 12 : 0
                Notice {
                    id: authNotice
                    objectName: "authOffNotice"
                    visible: usersState.authOff
                    width: parent.width
                    text: usersState.authOffText
                    tint: VeskColors.warning
                    icon: "shield"
                }
            }
            delegate: UserCard {
                width: ListView.view.width
                users: usersState
            }
        }
        Item {
            visible: !list.visible
            Layout.fillHeight: true
        }
    }
}
