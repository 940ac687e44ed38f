import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// What the server reports about itself: figures with their recent history,
// disk usage and changes per minute, details, maintenance and, for
// administrators, the authentication switch.
Item {
    id: root
    objectName: "serverScreen"
    required property Session session

    ServerScreenState {
        id: server
        objectName: "serverScreenState"
        session: root.session
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        anchors.bottomMargin: 0
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Server"
            subtitle: server.subtitle
            icon: "monitor_heart"
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                tip: "Refresh"
                Accessible.name: tip
                onClicked: server.reload()
            }
        }

        Notice {
            objectName: "serverError"
            visible: server.error !== ""
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: server.error
            tint: VeskColors.danger
            icon: "error_outline"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        ServerSkeleton {
            visible: server.error === "" && !server.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        Loader {
            objectName: "serverContent"
            visible: server.error === "" && server.hasStats
            active: server.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: ServerContent {
                server: server
                session: root.session
            }
        }
    }

    IntegrityDialog {
        server: server
    }
}
