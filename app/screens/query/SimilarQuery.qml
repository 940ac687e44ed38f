import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The similarity view: where the query vector comes from, how to compare,
// the error, and the ranked documents with their scores. Tiles are delegates
// of the result list, so a long result builds only what is on screen.
ListView {
    id: view
    required property SimilarQueryState query

    objectName: "similarQuery"
    clip: true
    spacing: 10
    boundsBehavior: Flickable.StopAtBounds
    model: query.hasReply ? query.results : null
    ScrollBar.vertical: ScrollBar { Accessible.name: "Closest documents" }
    Accessible.role: Accessible.List
    Accessible.name: "Closest documents"

    header: ColumnLayout {
        width: view.width
        spacing: 14

        Panel {
            Layout.fillWidth: true
            implicitHeight: form.implicitHeight + 2 * inset

            ColumnLayout {
                id: form
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 14

                Text {
                    Layout.fillWidth: true
                    text: "Finds the documents whose vector (an AI embedding, a list of numbers) is closest to a query vector."
                    wrapMode: Text.Wrap
                    color: VeskColors.textMuted
                    font: VeskTheme.bodySmall
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 14
                    QueryInput {
                        objectName: "similarKeysInput"
                        width: 200
                        label: "Keys"
                        hint: "doc:*"
                        text: view.query.keyPattern
                        onEdited: text => view.query.keyPattern = text
                        onSubmitted: view.query.run()
                    }
                    QueryInput {
                        objectName: "vectorFieldInput"
                        width: 200
                        label: "Vector field"
                        hint: "embedding"
                        text: view.query.field
                        onEdited: text => view.query.field = text
                        onSubmitted: view.query.run()
                    }
                    ColumnLayout {
                        spacing: 6
                        QueryLabel {
                            text: "Metric"
                        }
                        QuerySegments {
                            objectName: "metricSelector"
                            name: "Metric"
                            model: view.query.metrics
                            current: view.query.metric
                            onChosen: value => view.query.metric = value
                        }
                    }
                    QueryInput {
                        objectName: "resultsInput"
                        width: 90
                        label: "Results"
                        text: view.query.limitText
                        onEdited: text => view.query.limitText = text
                        onSubmitted: view.query.run()
                    }
                }

                QuerySegments {
                    objectName: "sourceSelector"
                    name: "Query vector"
                    model: view.query.sources
                    current: view.query.source
                    onChosen: value => view.query.source = value
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    QueryInput {
                        objectName: "documentKeyInput"
                        visible: view.query.source === "like"
                        Layout.fillWidth: true
                        label: "Document key"
                        hint: "doc:42"
                        text: view.query.documentKey
                        onEdited: text => view.query.documentKey = text
                        onSubmitted: view.query.run()
                    }
                    QueryInput {
                        objectName: "queryVectorInput"
                        visible: view.query.source === "vector"
                        Layout.fillWidth: true
                        label: "Query vector"
                        hint: "[0.12, -0.4, 0.9, ...]"
                        text: view.query.vectorText
                        onEdited: text => view.query.vectorText = text
                        onSubmitted: view.query.run()
                    }
                    FilledButton {
                        objectName: "searchButton"
                        Layout.alignment: Qt.AlignBottom
                        text: "Search"
                        iconName: "travel_explore"
                        enabled: !view.query.running
                        onClicked: view.query.run()
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: "Search (Ctrl+Enter)"
                    }
                }
            }
        }

        Notice {
            objectName: "similarError"
            Layout.fillWidth: true
            visible: view.query.hasError
            text: view.query.error
            tint: VeskColors.danger
            icon: "error_outline"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            visible: view.query.hasReply
            Layout.topMargin: 4
            Layout.bottomMargin: 2
            spacing: 12
            Text {
                objectName: "replyHeading"
                text: view.query.replyHeading
                color: VeskColors.textPrimary
                font: VeskTheme.titleMedium
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Tag {
                objectName: "indexTag"
                label: view.query.indexTag
                color: view.query.indexed ? VeskColors.success : VeskColors.textMuted
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
            Text {
                objectName: "comparedText"
                text: view.query.comparedText
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            implicitHeight: 0
        }
    }

    delegate: ResultTile {
        width: view.width
    }

    footer: Item {
        height: 24
    }
}
