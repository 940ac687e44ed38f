import QtQuick
import QtQuick.Controls
import Vesk.App

// One account: avatar, name with its tags, creation time, what it reaches,
// where it lands, and at the right its role, password and delete controls.
// A screen reader hears the name, then the role.
Panel {
    id: card
    required property var users
    required property int index
    required property string name
    required property string role
    required property string initial
    required property string description
    required property bool own
    required property bool builtin
    required property bool emptyPassword
    required property string createdText
    required property var access
    required property bool noGrantsYet
    required property bool offersGrant
    required property bool offersDefault
    required property bool hasDefault
    required property string defaultWorkspace
    required property bool roleEditable
    required property bool deletable
    required property string deleteTip

    objectName: "userCard_" + name
    implicitHeight: layout.implicitHeight + 36
    transform: entrance.shift

    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.description: description

    Entrance {
        id: entrance
        target: card
        index: card.index
    }

    // The avatar at the left, the account's lines beside it, its controls
    // at the right, all at the top: placed by positioners and bindings, on
    // whole pixels, where a row layout would put them. A layout's
    // bookkeeping, four times a card, cost more than the rest of the card's
    // geometry.
    Item {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        implicitHeight: Math.max(avatar.height, lines.height, controls.height)
        height: implicitHeight

        Item {
            id: avatar
            width: 42
            height: 42
            // A circle turned by 45 degrees: its gradient runs diagonally.
            Rectangle {
                anchors.fill: parent
                radius: 21
                rotation: -45
                border.width: 1
                border.color: VeskColors.alpha(VeskColors.ofRole(card.role), 0.45)
                gradient: Gradient {
                    GradientStop { position: 0; color: VeskColors.alpha(VeskColors.ofRole(card.role), 0.55) }
                    GradientStop { position: 1; color: VeskColors.alpha(VeskColors.ofRole(card.role), 0.15) }
                }
            }
            // A picture of the name the card is named by.
            Text {
                anchors.centerIn: parent
                Accessible.ignored: true
                text: card.initial
                color: "white"
                font: VeskTheme.font(16, Font.Bold)
            }
        }

        Column {
            id: lines
            // The lines take what the avatar and the controls leave, but
            // never less than their widest line that does not wrap (the
            // creation time, "Lands in" and its button): in a narrow card
            // the controls then move on past the card's edge, as a row
            // layout does with parts that cannot shrink.
            readonly property real minimumWidth: Math.max(created.width,
                                                          picker.visible ? picker.width : 0)
            x: avatar.width + 14
            width: Math.max(minimumWidth, layout.width - x - 14 - controls.width)
            spacing: 8

            Flow {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "userName"
                    text: card.name
                    color: VeskColors.textPrimary
                    font: VeskTheme.font(15, Font.DemiBold)
                }
                // Most cards carry none of these: each is built only on a
                // card that shows it.
                Loader {
                    active: card.own
                    visible: active
                    sourceComponent: Tag { label: "you"; color: VeskColors.accent }
                }
                Loader {
                    active: card.builtin
                    visible: active
                    sourceComponent: Tag { label: "built-in"; color: VeskColors.textMuted }
                }
                Loader {
                    active: card.emptyPassword
                    visible: active
                    sourceComponent: Tag {
                        label: "no password"
                        icon: "warning"
                        color: VeskColors.warning
                    }
                }
            }
            VeskText {
                id: created
                width: Math.ceil(implicitWidth)
                text: card.createdText
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
            }
            Flow {
                objectName: "accessLine"
                width: parent.width
                spacing: 6
                VeskText {
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    rightPadding: 4
                    text: "Workspaces"
                    color: VeskColors.textMuted
                    font: VeskTheme.font(12.5)
                }
                Repeater {
                    model: card.access
                    delegate: Access {
                        required label
                        required access
                        required note
                        required removable
                        required property string scope
                        objectName: "access_" + (removable ? scope : label)
                        onRemoveRequested: card.users.revokeAccess(card.name, scope)
                    }
                }
                VeskText {
                    visible: card.noGrantsYet
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    // Laid out only on a card that shows it; named the same
                    // on every card.
                    text: card.noGrantsYet ? "none yet" : ""
                    Accessible.name: "none yet"
                    color: VeskColors.textFaint
                    font: VeskTheme.font(12.5)
                }
                AbstractButton {
                    id: grantChip
                    objectName: "grantButton"
                    visible: card.offersGrant
                    implicitWidth: grantRow.implicitWidth + 22
                    implicitHeight: 30
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    text: "Grant access"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    background: Rectangle {
                        radius: 16
                        color: grantChip.hovered ? VeskColors.surface : VeskColors.raised
                        border.width: grantChip.visualFocus ? 2 : 1
                        border.color: grantChip.visualFocus ? VeskColors.accent : VeskColors.border
                    }
                    contentItem: Row {
                        id: grantRow
                        leftPadding: 9
                        spacing: 5
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "add"
                            size: 15
                            color: VeskColors.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: grantChip.text
                            color: VeskColors.textPrimary
                            font: VeskTheme.font(12.5)
                        }
                    }
                    onClicked: card.users.grantAccess(card.name)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
            DefaultPicker {
                id: picker
                objectName: "defaultPicker"
                visible: card.offersDefault
                current: card.defaultWorkspace
                hasCurrent: card.hasDefault
                choices: card.users.defaultChoices
                onChosen: (value) => card.users.chooseDefault(card.name, value)
            }
        }

        Row {
            id: controls
            x: lines.x + lines.width + 14
            spacing: 4
            RolePicker {
                objectName: "rolePicker"
                width: Math.ceil(implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                role: card.role
                roles: card.users.roleChoices
                enabled: card.roleEditable
                onChanged: (role) => card.users.changeRole(card.name, role)
            }
            IconButton {
                objectName: "passwordButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "key"
                tip: "Change password"
                onClicked: card.users.changePassword(card.name)
            }
            IconButton {
                objectName: "deleteButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "delete_outline"
                iconColor: card.deletable ? VeskColors.danger : VeskColors.textFaint
                enabled: card.deletable
                tip: card.deleteTip
                onClicked: card.users.deleteUser(card.name)
            }
        }
    }
}
