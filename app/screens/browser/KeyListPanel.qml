import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The left panel of the data screen: the filter, the keys and the count.
Panel {
    id: panel
    required property BrowserScreenState browser
    // Delete was pressed on the list.
    signal deleteRequested

    inset: 0

    function focusFilter() {
        filter.forceActiveFocus();
        filter.selectAll();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        VeskTextField {
            id: filter
            objectName: "filterField"
            Layout.fillWidth: true
            Layout.margins: 12
            icon: "search"
            font: VeskTheme.mono(13)
            placeholderText: "Filter: user:*  or any text"
            Accessible.name: "Filter"
            Accessible.description: "Ctrl+F"
            text: panel.browser.filterText
            onTextEdited: panel.browser.filterText = text
            Keys.onEscapePressed: event => {
                event.accepted = panel.browser.filtering;
                panel.browser.clearFilter();
            }
            Keys.onDownPressed: {
                if (panel.browser.moveSelection(1))
                    list.forceActiveFocus();
            }
            trailing: IconButton {
                objectName: "clearFilterButton"
                visible: panel.browser.filtering
                iconName: "close"
                iconSize: 16
                tip: "Clear the filter (Esc)"
                Accessible.name: "Clear the filter"
                onClicked: {
                    panel.browser.clearFilter();
                    filter.forceActiveFocus();
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: VeskColors.border
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            SkeletonList {
                objectName: "keySkeleton"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 6
                visible: panel.browser.body === "loading"
                rows: 9
                rowHeight: 42
            }

            Notice {
                objectName: "keyListError"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                visible: panel.browser.body === "error"
                text: panel.browser.error
                tint: VeskColors.danger
                icon: "error_outline"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            EmptyState {
                objectName: "keyListEmpty"
                anchors.fill: parent
                visible: panel.browser.body === "empty"
                icon: panel.browser.filtering ? "search_off" : "inventory_2"
                title: panel.browser.emptyTitle
                message: panel.browser.emptyMessage
            }

            ListView {
                id: list
                objectName: "keyList"
                anchors.fill: parent
                visible: panel.browser.body === "rows"
                model: panel.browser.keys
                // Fixed rows: only those in view are built.
                reuseItems: true
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                keyNavigationEnabled: false
                currentIndex: panel.browser.selectedRow
                highlightFollowsCurrentItem: false
                ScrollBar.vertical: ScrollBar {
                    Accessible.name: "Keys"
                }
                Accessible.role: Accessible.List
                Accessible.name: "Keys"

                delegate: KeyListRow {
                    width: ListView.view.width
                    loadedAt: panel.browser.loadedAt
                    onChosen: key => {
                        panel.browser.select(key);
                        list.forceActiveFocus();
                    }
                    onExpired: panel.browser.reload()
                }

                Keys.onUpPressed: panel.browser.moveSelection(-1)
                Keys.onDownPressed: panel.browser.moveSelection(1)
                Keys.onDeletePressed: panel.deleteRequested()
                Connections {
                    target: panel.browser
                    function onSelectionChanged() {
                        if (panel.browser.selectedRow >= 0)
                            list.positionViewAtIndex(panel.browser.selectedRow, ListView.Contain);
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: VeskColors.border
        }

        VeskText {
            objectName: "keyCount"
            Layout.fillWidth: true
            Layout.margins: 12
            text: panel.browser.footerText
            color: VeskColors.textMuted
            font: VeskTheme.bodySmall
            elide: Text.ElideRight
        }
    }
}
