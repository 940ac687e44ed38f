import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The filter view: the inputs, the command they stand for, the error, the
// plan card and one tile per document found. Tiles are delegates of the
// result list, so a long result builds only what is on screen.
ListView {
    id: view
    required property FilterQueryState query

    objectName: "filterQuery"
    clip: true
    spacing: 10
    boundsBehavior: Flickable.StopAtBounds
    model: query.hasRows ? query.results : null
    ScrollBar.vertical: ScrollBar { Accessible.name: "Documents found" }
    Accessible.role: Accessible.List
    Accessible.name: "Documents found"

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

                Flow {
                    Layout.fillWidth: true
                    spacing: 14
                    QueryInput {
                        objectName: "keysInput"
                        width: 200
                        label: "Keys"
                        hint: "user:*"
                        text: view.query.keyPattern
                        onEdited: text => view.query.keyPattern = text
                        onSubmitted: view.query.run()
                    }
                    QueryInput {
                        objectName: "fieldInput"
                        width: 200
                        label: "Field"
                        hint: "address.city"
                        text: view.query.field
                        onEdited: text => view.query.field = text
                        onSubmitted: view.query.run()
                    }
                    ColumnLayout {
                        spacing: 6
                        QueryLabel {
                            text: "Operator"
                        }
                        QuerySegments {
                            objectName: "operatorSelector"
                            name: "Operator"
                            model: view.query.comparisons
                            current: view.query.comparison
                            onChosen: value => view.query.comparison = value
                        }
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 14
                    ColumnLayout {
                        spacing: 6
                        QueryLabel {
                            text: "Value is"
                        }
                        QuerySegments {
                            objectName: "kindSelector"
                            name: "Value is"
                            model: view.query.valueKinds
                            current: view.query.valueKind
                            onChosen: value => view.query.valueKind = value
                        }
                    }
                    QueryInput {
                        objectName: "valueInput"
                        visible: view.query.valueShown
                        width: 220
                        label: "Value"
                        text: view.query.valueText
                        onEdited: text => view.query.valueText = text
                        onSubmitted: view.query.run()
                    }
                    QueryInput {
                        objectName: "limitInput"
                        width: 90
                        label: "Limit"
                        text: view.query.limitText
                        onEdited: text => view.query.limitText = text
                        onSubmitted: view.query.run()
                    }
                    // Level with the inputs under their captions.
                    Column {
                        topPadding: 22
                        Row {
                            spacing: 8
                            FilledButton {
                                objectName: "runButton"
                                text: "Run"
                                iconName: "play_arrow"
                                enabled: !view.query.running
                                onClicked: view.query.run()
                                ToolTip.visible: hovered
                                ToolTip.delay: 400
                                ToolTip.text: "Run (Ctrl+Enter)"
                            }
                            OutlinedButton {
                                objectName: "explainButton"
                                text: "Explain"
                                enabled: !view.query.running
                                onClicked: view.query.explain()
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Icon {
                        name: "terminal"
                        size: 16
                        color: VeskColors.textFaint
                    }
                    Text {
                        objectName: "commandPreview"
                        Layout.fillWidth: true
                        text: view.query.command
                        elide: Text.ElideRight
                        color: VeskColors.textMuted
                        font: VeskTheme.mono(12)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    IconButton {
                        objectName: "copyCommandButton"
                        iconName: "content_copy"
                        iconSize: 16
                        tip: "Copy the command"
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: tip
                        onClicked: view.query.copyCommand()
                    }
                }
            }
        }

        Notice {
            objectName: "filterError"
            Layout.fillWidth: true
            visible: view.query.hasError
            text: view.query.error
            tint: VeskColors.danger
            icon: "error_outline"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        QueryPlanCard {
            Layout.fillWidth: true
            visible: view.query.plan.shown
            plan: view.query.plan
            onCreateIndex: view.query.createIndex()
        }

        Text {
            objectName: "rowsHeading"
            visible: view.query.hasRows
            Layout.topMargin: 4
            Layout.bottomMargin: 2
            text: view.query.rowsHeading
            color: VeskColors.textPrimary
            font: VeskTheme.titleMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        EmptyState {
            objectName: "noDocument"
            visible: view.query.hasRows && view.query.results.count === 0
            Layout.fillWidth: true
            implicitHeight: 260
            icon: "search_off"
            title: "No document matches"
            message: "Check the key pattern, the field name and the value type."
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
