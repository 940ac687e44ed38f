import QtQuick
import QtQuick.Controls
import Vesk.App

// Where an account lands at login: "Lands in", then a drop-down of the
// session's workspaces and "No default workspace". A row whose parts take
// whole pixels, as a row layout would give them, for less than a layout
// costs a card.
Row {
    id: picker
    property string current
    property bool hasCurrent: false
    // The lines of the menu (kind, label, value).
    property var choices
    signal chosen(string value)

    spacing: 8

    // The button beside it is named "Lands in: ..." for screen readers.
    Text {
        width: Math.ceil(implicitWidth)
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
        text: "Lands in"
        color: VeskColors.textMuted
        font: VeskTheme.font(12.5)
    }
    AbstractButton {
        id: button
        objectName: "defaultPickerButton"
        width: Math.ceil(implicitWidth)
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: row.implicitWidth + 16
        implicitHeight: 28
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        text: picker.hasCurrent ? picker.current : "no default workspace"

        Accessible.role: Accessible.ComboBox
        Accessible.name: "Lands in: " + text
        Accessible.description: "Where this account lands at login"

        background: Rectangle {
            radius: 7
            color: button.hovered ? VeskColors.surface : VeskColors.background
            border.width: button.visualFocus ? 2 : 1
            border.color: button.visualFocus ? VeskColors.accent : VeskColors.border
        }
        contentItem: Row {
            id: row
            leftPadding: 8
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: picker.hasCurrent ? VeskColors.textPrimary : VeskColors.textFaint
                font: picker.hasCurrent ? VeskTheme.mono(12) : VeskTheme.font(12)
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_drop_down"
                size: 18
                color: VeskColors.textMuted
            }
        }
        // Built when first wanted: a list holds hundreds of pickers, and few
        // of them are ever pointed at.
        property bool tipWanted: false
        onHoveredChanged: if (hovered) tipWanted = true
        onVisualFocusChanged: if (visualFocus) tipWanted = true
        Loader {
            active: button.tipWanted
            sourceComponent: VeskToolTip {
                parent: button
                visible: button.hovered || button.visualFocus
                text: "Where this account lands at login"
            }
        }
        onClicked: openMenu()
        Keys.onReturnPressed: openMenu()
        Keys.onEnterPressed: openMenu()
        function openMenu() {
            menuLoader.active = true
            menuLoader.item.open()
        }

        // The menu too, when first opened; it stays for the next time.
        Loader {
            id: menuLoader
            active: false
            sourceComponent: menuComponent
        }
    }
    Component {
        id: menuComponent
        Popup {
            id: menu
            parent: button
            y: button.height + 4
            padding: 6
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            // The frame Qt Quick shows a popup in says "dialog" whatever it is
            // told; screen readers skip it and meet the list as the menu.
            onAboutToShow: contentItem.parent.Accessible.ignored = true
            onOpened: list.forceActiveFocus()

            background: Item {
                SoftGlow {
                    anchors.fill: card
                    anchors.topMargin: 6
                    glowRadius: 18
                    cornerRadius: 10 + 18
                    color: VeskColors.menuShadow
                }
                Rectangle {
                    id: card
                    anchors.fill: parent
                    radius: 10
                    color: VeskColors.raised
                    border.color: VeskColors.borderStrong
                    border.width: 1
                }
            }

            contentItem: ListView {
                id: list
                objectName: "defaultMenu"
                implicitWidth: 240
                implicitHeight: Math.min(contentHeight, 360)
                clip: true
                keyNavigationEnabled: true
                model: picker.choices
                Accessible.role: Accessible.PopupMenu
                Accessible.name: "Lands in"
                delegate: Item {
                    id: line
                    required property string kind
                    required property string label
                    required property string value
                    required property int index
                    objectName: kind === "divider" ? "defaultDivider" : "defaultEntry_" + label
                    width: ListView.view.width
                    height: kind === "divider" ? 9 : 36
                    enabled: kind !== "divider"

                    Accessible.role: kind === "divider" ? Accessible.Separator : Accessible.MenuItem
                    Accessible.name: label
                    Accessible.onPressAction: menu.pick(value)

                    Rectangle {
                        visible: line.kind === "divider"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        width: parent.width - 12
                        height: 1
                        color: VeskColors.border
                    }
                    Rectangle {
                        visible: line.kind !== "divider"
                        anchors.fill: parent
                        radius: 7
                        color: hover.hovered || (line.ListView.isCurrentItem && list.activeFocus) ? VeskColors.hoverTint : "transparent"
                        border.color: line.ListView.isCurrentItem && list.activeFocus ? VeskColors.accent : "transparent"
                        border.width: 1
                    }
                    HoverHandler { id: hover; enabled: line.enabled; cursorShape: Qt.PointingHandCursor }
                    TapHandler { enabled: line.enabled; onTapped: menu.pick(line.value) }
                    Text {
                        visible: line.kind !== "divider"
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.label
                        elide: Text.ElideRight
                        color: line.kind === "none" ? VeskColors.textMuted : VeskColors.textPrimary
                        font: line.kind === "none" ? VeskTheme.font(12.5) : VeskTheme.mono(12.5)
                    }
                }
                Keys.onReturnPressed: menu.pickCurrent()
                Keys.onEnterPressed: menu.pickCurrent()
                Keys.onSpacePressed: menu.pickCurrent()
            }

            function pickCurrent() {
                if (list.currentItem && list.currentItem.kind !== "divider")
                    pick(list.currentItem.value)
            }
            function pick(value) {
                close()
                picker.chosen(value)
            }
        }
    }
}
