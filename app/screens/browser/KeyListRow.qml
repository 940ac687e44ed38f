import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Vesk.App

// One key of the list: its kind, its name, its countdown when it expires and
// its size. The selected row carries an accent bar and a faint glow.
// Built on the control's template rather than the style's delegate: the row
// draws its own background and content, and the style would only add a
// binding to its palette and its paddings to each of the rows in view.
T.ItemDelegate {
    id: row
    required property int index
    required property string key
    required property string kind
    required property string sizeText
    required property bool expires
    required property int ttl
    required property bool selected
    required property string description
    property date loadedAt

    signal chosen(string key)
    signal expired

    objectName: "keyRow_" + key
    height: 40
    // The style's paddings, which place the content: 24 high, centred.
    padding: 0
    verticalPadding: 8
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    onClicked: row.chosen(row.key)

    Accessible.role: Accessible.ListItem
    Accessible.name: key
    Accessible.description: description
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: row.chosen(row.key)

    // How far the selection shows, from 0 to 1: it fades in and out.
    property real selectionLevel: selected ? 1 : 0
    Behavior on selectionLevel  {
        NumberAnimation {
            duration: 140
            easing.type: Easing.OutCubic
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            color: "white"
            opacity: row.hovered && !row.selected ? 0.03 : 0
        }
        // Built only while the selection shows: of a thousand rows one is
        // selected, and every row built costs the list its time.
        Loader {
            anchors.fill: parent
            active: row.selectionLevel > 0
            sourceComponent: Item {
                opacity: row.selectionLevel
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0
                            color: VeskColors.alpha(VeskColors.accent, 0.14)
                        }
                        GradientStop {
                            position: 1
                            color: VeskColors.alpha(VeskColors.accent, 0.0)
                        }
                    }
                }
                Rectangle {
                    objectName: "selectionBar"
                    width: 2.5
                    height: parent.height
                    color: VeskColors.accent
                    transform: Scale {
                        origin.y: row.height / 2
                        yScale: 0.4 + 0.6 * row.selectionLevel
                    }
                }
            }
        }
    }

    contentItem: RowLayout {
        spacing: 10
        Item {
            Layout.leftMargin: 14
            Layout.preferredWidth: 78
            Layout.fillHeight: true
            Tag {
                anchors.verticalCenter: parent.verticalCenter
                type: row.kind
            }
        }
        Text {
            Layout.fillWidth: true
            text: row.key
            font: VeskTheme.mono(13, row.selected ? Font.Bold : Font.Normal)
            color: VeskColors.textPrimary
            elide: Text.ElideRight
        }
        // Built only for a key that expires: most keys do not, and each
        // countdown holds its own state, texts and measure.
        Loader {
            active: row.expires
            visible: active
            sourceComponent: Countdown {
                ttl: row.ttl
                loadedAt: row.loadedAt
                prefix: ""
                fontSize: 11.5
                onExpired: row.expired()
            }
        }
        Text {
            Layout.rightMargin: 14
            text: row.sizeText
            font: VeskTheme.bodySmall
            color: VeskColors.textFaint
        }
    }
}
