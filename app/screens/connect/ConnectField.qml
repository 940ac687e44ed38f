import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk.App

// One labelled input of the connect form: the caption, a filled input with
// its hint, icon and end control, and the validation text under it.
ColumnLayout {
    id: field
    property string caption
    property string text
    property string hint
    property string icon
    property string error
    property bool digits: false
    property bool obscure: false
    property alias suffix: input.trailing
    property alias input: input
    property alias inputName: input.objectName

    signal edited(string text)
    signal accepted()

    spacing: 6

    // The input is named by it; a screen reader meets the caption once.
    ConnectLabel {
        Accessible.ignored: true
        text: field.caption
    }
    VeskTextField {
        id: input
        Layout.fillWidth: true
        text: field.text
        placeholderText: field.hint
        label: field.caption
        errorText: field.error
        icon: field.icon
        echoMode: field.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        maximumLength: field.digits ? 5 : 32767
        validator: field.digits ? portDigits : null
        inputMethodHints: field.digits ? Qt.ImhDigitsOnly : Qt.ImhNone
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
    }
    VeskText {
        objectName: input.objectName + "Error"
        alert: true
        visible: field.error !== ""
        Layout.fillWidth: true
        text: field.error
        wrapMode: Text.Wrap
        color: VeskColors.danger
        font: VeskTheme.font(12)
    }

    RegularExpressionValidator {
        id: portDigits
        regularExpression: /[0-9]{0,5}/
    }
}
