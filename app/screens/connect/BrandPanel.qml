import QtQuick
import QtQuick.Layouts
import Vesk.App

// The left side of the connect screen on wide windows: the brand, the promise
// and what the program does, entering in steps.
Item {
    id: panel
    objectName: "brandPanel"

    component Step: ParallelAnimation {
        id: step
        required property Item target
        property int delay: 0
        property real fromX: 0
        property real fromY: 0
        readonly property Translate shift: Translate {}
        running: true
        SequentialAnimation {
            PropertyAction { target: step.target; property: "opacity"; value: 0 }
            PropertyAction { target: step.shift; property: "x"; value: step.fromX }
            PropertyAction { target: step.shift; property: "y"; value: step.fromY }
            PauseAnimation { duration: step.delay }
            ParallelAnimation {
                NumberAnimation { target: step.target; property: "opacity"; to: 1; duration: 420 }
                NumberAnimation { target: step.shift; property: "x"; to: 0; duration: 420; easing.type: Easing.OutCubic }
                NumberAnimation { target: step.shift; property: "y"; to: 0; duration: 420; easing.type: Easing.OutCubic }
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Math.max(48, Math.min(96, panel.width * 0.09))
        width: Math.min(500, panel.width - anchors.leftMargin - 32)
        spacing: 0

        RowLayout {
            id: brand
            spacing: 18
            transform: brandStep.shift
            Step { id: brandStep; target: brand; fromY: 14 }

            VeskMark {
                Layout.preferredWidth: 76
                Layout.preferredHeight: 76
                glow: true
            }
            ColumnLayout {
                spacing: 6
                VeskWordmark {
                    size: 34
                }
                Tag {
                    label: "STUDIO"
                    color: VeskColors.accentLight
                }
            }
        }

        Item {
            id: headline
            Layout.topMargin: 40
            Layout.fillWidth: true
            implicitHeight: headlineText.implicitHeight
            // The text itself only feeds the gradient, so the headline is
            // read from here.
            Accessible.role: Accessible.StaticText
            Accessible.name: headlineText.text
            Step { target: headline; delay: 80 }
            // Lays the headline out; the strips below draw it.
            VeskText {
                id: headlineText
                width: parent.width
                text: "Your databases,\nclear at a glance."
                font: VeskTheme.font(38, Font.Bold, -1.0)
                lineHeightMode: Text.FixedHeight
                lineHeight: 38 * 1.15
                visible: false
            }
            // Its colour runs from left to right across the longer line.
            Repeater {
                model: GradientStrips {
                    length: headlineText.contentWidth
                    extent: headlineText.width
                    colors: [VeskColors.brandTitleTop, VeskColors.brandTitleMiddle, VeskColors.brandTitleBottom]
                    positions: [0, 0.55, 1]
                }
                delegate: Item {
                    id: strip
                    objectName: "headlineStrip"
                    required property real offset
                    required property real span
                    required property color color
                    x: offset
                    width: span
                    height: headlineText.height
                    clip: true
                    Text {
                        x: -strip.x
                        width: headlineText.width
                        text: headlineText.text
                        font: headlineText.font
                        lineHeightMode: headlineText.lineHeightMode
                        lineHeight: headlineText.lineHeight
                        color: strip.color
                        // Grey antialiasing, as the headline always had: a
                        // styled text never takes the screen's subpixel
                        // antialiasing, and a transparent raised copy adds
                        // nothing to it.
                        style: Text.Raised
                        styleColor: "transparent"
                        // The headline item above reads it once.
                        Accessible.ignored: true
                    }
                }
            }
        }

        VeskText {
            id: line
            Layout.topMargin: 16
            Layout.fillWidth: true
            Layout.maximumWidth: 440
            text: "Browse, edit and administer VazaRI on this computer or on a remote server."
            wrapMode: Text.Wrap
            color: VeskColors.textMuted
            font: VeskTheme.bodyLarge
            lineHeightMode: Text.FixedHeight
            lineHeight: 14.5 * 1.5
            Step { target: line; delay: 140 }
        }

        ColumnLayout {
            Layout.topMargin: 36
            spacing: 18
            Repeater {
                model: [
                    { icon: "storage", title: "Data browser", line: "Browse, edit and type-check every key" },
                    { icon: "manage_search", title: "Queries and vectors", line: "Filters, execution plans, similarity search" },
                    { icon: "bolt", title: "Live updates", line: "Every change and alert, as it happens" },
                    { icon: "admin_panel_settings", title: "Users and roles", line: "Accounts, grants and authentication" },
                    { icon: "monitor_heart", title: "Server health", line: "Storage, integrity, replication, charts" }
                ]
                delegate: RowLayout {
                    id: feature
                    required property var modelData
                    required property int index
                    spacing: 14
                    transform: featureStep.shift
                    Step { id: featureStep; target: feature; delay: 200 + 60 * feature.index; fromX: -18 }

                    IconTile {
                        icon: feature.modelData.icon
                        side: 38
                        color: VeskColors.accent
                    }
                    ColumnLayout {
                        spacing: 2
                        VeskText {
                            text: feature.modelData.title
                            color: VeskColors.textPrimary
                            font: VeskTheme.titleMedium
                        }
                        VeskText {
                            text: feature.modelData.line
                            color: VeskColors.textMuted
                            font: VeskTheme.bodySmall
                        }
                    }
                }
            }
        }
    }
}
