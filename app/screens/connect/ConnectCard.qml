import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The connect screen's form on its frosted card, in a column (placed and
// sized by the screen) that scrolls when the window is too low for it: where the server runs and who the user
// is, with the advice for the address typed, the remembered connections and
// the attempt itself.
Flickable {
    id: column
    required property ConnectScreenState form
    // What the card's frost blurs.
    required property Item behind

    function focusPassword() {
        passwordField.input.forceActiveFocus()
    }

    contentWidth: width
    contentHeight: Math.max(height, card.height + 64)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar { Accessible.name: "Connect form" }

    Glass {
        id: card
        objectName: "connectCard"
        behind: column.behind
        width: Math.min(400, column.width - 40 - 72) + 72
        height: formColumn.implicitHeight + 64
        x: (column.width - width) / 2
        y: Math.max(32, (column.contentHeight - height) / 2)
        transform: Translate { id: cardShift }

        ParallelAnimation {
            running: true
            NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 420 }
            NumberAnimation { target: cardShift; property: "x"; from: 32; to: 0; duration: 420; easing.type: Easing.OutCubic }
        }

        ColumnLayout {
            id: formColumn
            width: parent.width
            spacing: 0

            RowLayout {
                spacing: 14
                IconTile {
                    icon: "power_settings_new"
                    side: 44
                    color: VeskColors.accent
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    VeskText {
                        text: "Connect to VazaRI"
                        color: VeskColors.textPrimary
                        font: VeskTheme.headlineSmall
                    }
                    VeskText {
                        Layout.fillWidth: true
                        text: "Enter where your database runs and who you are."
                        wrapMode: Text.Wrap
                        color: VeskColors.textMuted
                        font: VeskTheme.bodySmall
                    }
                }
            }

            Notice {
                objectName: "lostNotice"
                visible: column.form.notice !== ""
                Layout.topMargin: 20
                Layout.fillWidth: true
                text: column.form.notice
                alert: true
                tint: VeskColors.warning
                icon: "link_off"
            }

            ColumnLayout {
                visible: column.form.saved.count > 0
                Layout.topMargin: 22
                Layout.fillWidth: true
                spacing: 8
                ConnectLabel {
                    text: "Recent connections"
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: column.form.saved
                        delegate: SavedChip {
                            onPicked: column.form.fill(index)
                            onForgotten: column.form.forget(index)
                        }
                    }
                }
            }

            RowLayout {
                Layout.topMargin: 22
                Layout.fillWidth: true
                spacing: 12
                ConnectField {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    caption: "Host"
                    inputName: "hostField"
                    text: column.form.host
                    hint: "localhost or 192.168.1.10"
                    icon: "dns"
                    error: column.form.hostError
                    enabled: !column.form.busy
                    onEdited: (text) => column.form.host = text
                    onAccepted: column.form.submit()
                }
                ConnectField {
                    Layout.preferredWidth: 104
                    Layout.alignment: Qt.AlignTop
                    caption: "Port"
                    inputName: "portField"
                    text: column.form.port
                    digits: true
                    error: column.form.portError
                    enabled: !column.form.busy
                    onEdited: (text) => column.form.port = text
                    onAccepted: column.form.submit()
                }
            }

            ConnectField {
                Layout.topMargin: 14
                Layout.fillWidth: true
                caption: "Username"
                inputName: "userField"
                text: column.form.user
                hint: "vesk"
                icon: "person"
                enabled: !column.form.busy
                onEdited: (text) => column.form.user = text
                onAccepted: column.form.submit()
            }

            ConnectField {
                id: passwordField
                Layout.topMargin: 14
                Layout.fillWidth: true
                caption: "Password"
                inputName: "passwordField"
                text: column.form.password
                hint: column.form.passwordHint
                icon: "key"
                error: column.form.passwordError
                obscure: !column.form.showPassword
                enabled: !column.form.busy
                onEdited: (text) => column.form.password = text
                onAccepted: column.form.submit()
                suffix: IconButton {
                    objectName: "showPasswordButton"
                    iconName: column.form.showPassword ? "visibility_off" : "visibility"
                    iconSize: 18
                    iconColor: VeskColors.textFaint
                    tip: column.form.passwordToggleTip
                    onClicked: column.form.toggleShowPassword()
                }
            }

            RowLayout {
                Layout.topMargin: 12
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: column.form.hintIcon
                    size: 15
                    color: VeskColors.ofTone(column.form.hintTone)
                }
                VeskText {
                    objectName: "hostHint"
                    Layout.fillWidth: true
                    text: column.form.hintText
                    wrapMode: Text.Wrap
                    color: VeskColors.ofTone(column.form.hintTone)
                    font: VeskTheme.font(12.5)
                }
            }

            EncryptionChoice {
                Layout.topMargin: 16
                Layout.fillWidth: true
                state: column.form
            }

            Item {
                id: rememberRow
                objectName: "rememberRow"
                Layout.topMargin: 14
                Layout.fillWidth: true
                implicitHeight: 24
                RowLayout {
                    anchors.fill: parent
                    spacing: 10
                    VeskCheckBox {
                        objectName: "rememberBox"
                        label: rememberText.text
                        checked: column.form.remember
                        enabled: !column.form.busy
                        onToggled: column.form.toggleRemember()
                    }
                    // The check box beside it is named by it.
                    VeskText {
                        id: rememberText
                        Layout.fillWidth: true
                        Accessible.ignored: true
                        text: "Remember this connection (never the password)"
                        color: VeskColors.textMuted
                        font: VeskTheme.font(13)
                    }
                }
                TapHandler {
                    gesturePolicy: TapHandler.WithinBounds
                    enabled: !column.form.busy
                    onTapped: column.form.toggleRemember()
                }
            }

            Notice {
                objectName: "errorNotice"
                visible: column.form.error !== ""
                Layout.topMargin: 16
                Layout.fillWidth: true
                text: column.form.error
                alert: true
                tint: VeskColors.danger
                icon: "error_outline"
            }

            GradientButton {
                objectName: "connectButton"
                Layout.topMargin: 20
                Layout.fillWidth: true
                text: "Connect"
                busy: column.form.busy
                enabled: !column.form.busy
                onClicked: column.form.submit()
            }

            Row {
                Layout.topMargin: 18
                Layout.alignment: Qt.AlignHCenter
                spacing: 0
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "terminal"
                    size: 14
                    color: VeskColors.textFaint
                }
                VeskText {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 7
                    text: "No server yet? Run "
                    color: VeskColors.textFaint
                    font: VeskTheme.font(12.5)
                }
                VeskText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "vazari start"
                    color: VeskColors.accentLight
                    font: VeskTheme.mono(12)
                }
                VeskText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: " in a terminal."
                    color: VeskColors.textFaint
                    font: VeskTheme.font(12.5)
                }
            }
        }
    }
}
