import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The query screen: the filter and the similarity views over the documents of
// the workspace. Both are made once and kept, each with its inputs and
// results; Ctrl+Enter runs the one on screen.
Item {
    id: screen
    objectName: "queryScreen"
    required property Session session

    QueryScreenState {
        id: queryState
        objectName: "queryState"
        session: screen.session
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.visible
        context: Qt.WindowShortcut
        onActivated: queryState.runShown()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 24
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Query"
            subtitle: queryState.subtitle
            icon: "manage_search"

            QuerySegments {
                objectName: "viewSelector"
                name: "View"
                model: queryState.views
                current: queryState.view
                onChosen: value => queryState.view = value
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: queryState.view === "similar" ? 1 : 0

            FilterQuery {
                query: queryState.filter
            }
            SimilarQuery {
                query: queryState.similar
            }
        }
    }
}
