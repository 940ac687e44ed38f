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
        id: screenState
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
            subtitle: screenState.subtitle
            icon: "monitor_heart"
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                tip: "Refresh"
                Accessible.name: tip
                onClicked: screenState.reload()
            }
        }

        Notice {
            objectName: "serverError"
            visible: screenState.error !== ""
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: screenState.error
            tint: VeskColors.danger
            icon: "error_outline"
            alert: true
        }

        ServerSkeleton {
            visible: screenState.error === "" && !screenState.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        Loader {
            objectName: "serverContent"
            visible: screenState.error === "" && screenState.hasStats
            active: screenState.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: ServerContent {
                server: screenState
                session: root.session
            }
        }
    }

    // The output of the integrity check, once it has some to show.
    Connections {
        target: screenState
        function onOutputChanged() {
            if (screenState.outputShown)
                integrityDialog.createObject(root, { server: screenState }).open()
        }
    }
    Component {
        id: integrityDialog
        IntegrityDialog {}
    }
}
