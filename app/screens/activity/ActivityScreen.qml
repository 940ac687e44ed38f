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
        id: activity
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
            subtitle: activity.subtitle
            icon: "notifications"
            ActivityFilter {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                activity: activity
            }
            IconButton {
                objectName: "checkNowButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                iconName: "refresh"
                tip: "Check the server now"
                Accessible.name: tip
                focusPolicy: Qt.StrongFocus
                onClicked: activity.checkNow()
            }
            OutlinedButton {
                objectName: "clearButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: "Clear"
                iconName: "delete_sweep"
                enabled: activity.canClear
                onClicked: activity.clear()
            }
        }

        ListView {
            id: list
            objectName: "activityList"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: activity.feed
            spacing: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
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
            icon: activity.emptyIcon
            title: activity.emptyTitle
            message: activity.emptyMessage
        }
    }
}
