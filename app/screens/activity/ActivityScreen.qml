import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The live feed of the session: changes pushed by the server and alerts of
// the health and security checks, newest first.
Item {
    id: root
    objectName: "activityScreen"
    required property Session session

    ActivityScreenState {
        id: screenState
        objectName: "activityScreenState"
        session: root.session
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        anchors.bottomMargin: 0
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Activity"
            subtitle: screenState.subtitle
            icon: "notifications"
            ActivityFilter {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                activity: screenState
            }
            IconButton {
                objectName: "checkNowButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                iconName: "refresh"
                tip: "Check the server now"
                Accessible.name: tip
                focusPolicy: Qt.StrongFocus
                onClicked: screenState.checkNow()
            }
            OutlinedButton {
                objectName: "clearButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: "Clear"
                iconName: "delete_sweep"
                enabled: screenState.canClear
                onClicked: screenState.clear()
            }
        }

        ListView {
            id: list
            objectName: "activityList"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: screenState.feed
            spacing: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { Accessible.name: "Activity" }
            Accessible.role: Accessible.List
            Accessible.name: "Activity"
            delegate: ActivityTile {
                width: ListView.view.width
                first: index === 0
                last: index === list.count - 1
            }
        }

        EmptyState {
            objectName: "activityEmpty"
            visible: list.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: screenState.emptyIcon
            title: screenState.emptyTitle
            message: screenState.emptyMessage
        }
    }
}
