import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// The first screen: where the server runs and who the user is, with advice on
// passwords and encryption for the address typed, the remembered connections,
// and the attempt itself.
Item {
    id: screen
    objectName: "connectScreen"
    required property VeskStudioAppState app
    readonly property bool wide: width >= 980

    ConnectScreenState {
        id: form
        objectName: "connectState"
        app: screen.app
        onPasswordFocusRequested: passwordField.input.forceActiveFocus()
    }

    Backdrop {
        id: backdrop
        anchors.fill: parent
        intensity: 1.6
        scenery: GridPainter {
            anchors.fill: parent
        }

        Loader {
            active: screen.wide
            visible: screen.wide
            width: parent.width - 560
            height: parent.height
            sourceComponent: BrandPanel {}
        }

        Flickable {
            id: column
            x: screen.wide ? parent.width - 560 : 0
            width: screen.wide ? 560 : parent.width
            height: parent.height
            contentWidth: width
            contentHeight: Math.max(height, card.height + 64)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { Accessible.name: "Connect form" }

            Glass {
                id: card
                objectName: "connectCard"
                behind: backdrop.behind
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
                        visible: form.notice !== ""
                        Layout.topMargin: 20
                        Layout.fillWidth: true
                        text: form.notice
                        alert: true
                        tint: VeskColors.warning
                        icon: "link_off"
                    }

                    ColumnLayout {
                        visible: form.saved.count > 0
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
                                model: form.saved
                                delegate: SavedChip {
                                    onPicked: form.fill(index)
                                    onForgotten: form.forget(index)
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
                            text: form.host
                            hint: "localhost or 192.168.1.10"
                            icon: "dns"
                            error: form.hostError
                            enabled: !form.busy
                            onEdited: (text) => form.host = text
                            onAccepted: form.submit()
                        }
                        ConnectField {
                            Layout.preferredWidth: 104
                            Layout.alignment: Qt.AlignTop
                            caption: "Port"
                            inputName: "portField"
                            text: form.port
                            digits: true
                            error: form.portError
                            enabled: !form.busy
                            onEdited: (text) => form.port = text
                            onAccepted: form.submit()
                        }
                    }

                    ConnectField {
                        Layout.topMargin: 14
                        Layout.fillWidth: true
                        caption: "Username"
                        inputName: "userField"
                        text: form.user
                        hint: "vesk"
                        icon: "person"
                        enabled: !form.busy
                        onEdited: (text) => form.user = text
                        onAccepted: form.submit()
                    }

                    ConnectField {
                        id: passwordField
                        Layout.topMargin: 14
                        Layout.fillWidth: true
                        caption: "Password"
                        inputName: "passwordField"
                        text: form.password
                        hint: form.passwordHint
                        icon: "key"
                        error: form.passwordError
                        obscure: !form.showPassword
                        enabled: !form.busy
                        onEdited: (text) => form.password = text
                        onAccepted: form.submit()
                        suffix: IconButton {
                            objectName: "showPasswordButton"
                            iconName: form.showPassword ? "visibility_off" : "visibility"
                            iconSize: 18
                            iconColor: VeskColors.textFaint
                            tip: form.passwordToggleTip
                            onClicked: form.toggleShowPassword()
                        }
                    }

                    RowLayout {
                        Layout.topMargin: 12
                        Layout.fillWidth: true
                        spacing: 8
                        Icon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 1
                            name: form.hintIcon
                            size: 15
                            color: VeskColors.ofTone(form.hintTone)
                        }
                        VeskText {
                            objectName: "hostHint"
                            Layout.fillWidth: true
                            text: form.hintText
                            wrapMode: Text.Wrap
                            color: VeskColors.ofTone(form.hintTone)
                            font: VeskTheme.font(12.5)
                        }
                    }

                    EncryptionChoice {
                        Layout.topMargin: 16
                        Layout.fillWidth: true
                        state: form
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
                                checked: form.remember
                                enabled: !form.busy
                                onToggled: form.toggleRemember()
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
                            enabled: !form.busy
                            onTapped: form.toggleRemember()
                        }
                    }

                    Notice {
                        objectName: "errorNotice"
                        visible: form.error !== ""
                        Layout.topMargin: 16
                        Layout.fillWidth: true
                        text: form.error
                        alert: true
                        tint: VeskColors.danger
                        icon: "error_outline"
                    }

                    GradientButton {
                        objectName: "connectButton"
                        Layout.topMargin: 20
                        Layout.fillWidth: true
                        text: "Connect"
                        busy: form.busy
                        enabled: !form.busy
                        onClicked: form.submit()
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
    }
}
