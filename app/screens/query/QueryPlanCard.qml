import QtQuick
import QtQuick.Layouts
import Vesk.App

// How the server answers the filter: its strategy and the keys it examines,
// whether an index answers, and the index it recommends.
Panel {
    id: card
    required property PlanCard plan
    signal createIndex()

    readonly property color tint: plan.scan === PlanCard.Index ? VeskColors.success
                                  : plan.scan === PlanCard.Prefix ? VeskColors.warning
                                  : VeskColors.danger

    objectName: "planCard"
    implicitHeight: row.implicitHeight + 2 * inset
    Accessible.role: Accessible.Grouping
    Accessible.name: "Query plan"

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 14

        IconTile {
            Layout.alignment: Qt.AlignTop
            icon: card.plan.icon
            color: card.tint
            side: 38
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                spacing: 10
                Tag {
                    objectName: "planStrategy"
                    label: card.plan.strategy
                    color: card.tint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: label
                }
                Text {
                    objectName: "planExamined"
                    text: card.plan.examined
                    color: VeskColors.textPrimary
                    font: VeskTheme.titleMedium
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                objectName: "planDetail"
                Layout.fillWidth: true
                text: card.plan.detail
                wrapMode: Text.Wrap
                color: VeskColors.textMuted
                font: VeskTheme.bodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        FilledButton {
            objectName: "createIndexButton"
            visible: card.plan.canCreateIndex
            text: "Create the index"
            iconName: "bolt"
            onClicked: card.createIndex()
        }
        Tag {
            id: recommended
            objectName: "indexRecommended"
            visible: card.plan.recommendsIndex
            label: "index recommended"
            color: VeskColors.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: label
            Accessible.description: "Ask an administrator to create it"
            HoverHandler {
                id: recommendedHover
            }
            VeskToolTip {
                visible: recommendedHover.hovered
                text: "Ask an administrator to create it"
            }
        }
    }
}
