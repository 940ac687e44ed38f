#pragma once

// A screen of the program (or any view that makes its own state) mounted in
// a shown window that serves it as the program's window serves its screens:
// questions open the real dialogs over it, messages show in the bar at its
// foot, in the program's dark theme and font. The state the view made is
// reached by its type. Call vesk::prepareApplication first.
//
//     MountedScreen screen("ConsoleScreen { anchors.fill: parent }",
//                          {{"session", QVariant::fromValue(session)}});
//     QVERIFY2(screen.item(), qPrintable(screen.errors()));
//     auto *console = screen.state<ConsoleScreenState>();
//
// A state made in C++ is hung from the view, so that it finds the window's
// dialogs and messages as one made by the view would:
//
//     MountedScreen screen("Item { anchors.fill: parent }");
//     state->setParent(screen.item());

#include "support/mounted_qml.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

namespace vesk::test {

class MountedScreen : public MountedQml {
public:
    explicit MountedScreen(const QByteArray &snippet, const QVariantMap &initial = {},
                           QSize size = QSize(1100, 720))
        : MountedQml(frameQml, QStringLiteral("mountedStage"), snippet, initial, size) {}

    // The first state of this type (and objectName, when one is given) that
    // the view made, however deep in its views; nullptr when there is none.
    template <typename State> State *state(const QString &name = {}) const {
        return item() ? stateIn<State>(item(), name) : nullptr;
    }

    DialogHost *dialogs() const {
        return frame() ? qobject_cast<DialogHost *>(findIn(frame(), QStringLiteral("dialogHost")))
                       : nullptr;
    }
    MessageHost *messages() const {
        return frame() ? qobject_cast<MessageHost *>(findIn(frame(), QStringLiteral("messageHost")))
                       : nullptr;
    }

private:
    // What the program's root window puts around its screens.
    static constexpr const char *frameQml = R"qml(
import QtQuick.Controls.Material
Control {
    id: frame
    objectName: "mountedFrame"
    anchors.fill: parent
    font: VeskTheme.bodyMedium
    Material.theme: Material.Dark
    Material.accent: VeskColors.accent
    Material.primary: VeskColors.accent
    Material.background: VeskColors.surface
    Material.foreground: VeskColors.textPrimary
    background: Rectangle { color: VeskColors.background }

    Item {
        objectName: "mountedStage"
        anchors.fill: parent
    }

    DialogHost {
        objectName: "dialogHost"
        onAsked: (question) => Qt.createComponent(question.kind === "trust"
                ? "qrc:/qt/qml/Vesk/App/widgets/TrustDialog.qml"
                : "qrc:/qt/qml/Vesk/App/widgets/ConfirmDialog.qml")
            .createObject(frame, { question: question }).open()
    }

    MessageHost {
        id: messages
        objectName: "messageHost"
        anchors.fill: parent
        z: 10
        MessageBar {
            host: messages
        }
    }
}
)qml";

    template <typename State> static State *stateIn(QQuickItem *view, const QString &name) {
        // A state declared in a view is a QObject child of that view's item;
        // views made by a Loader or a Repeater are reached through the item
        // tree only.
        for (QObject *child : view->children()) {
            auto *found = qobject_cast<State *>(child);
            if (found && (name.isEmpty() || found->objectName() == name))
                return found;
        }
        for (QQuickItem *child : view->childItems())
            if (State *found = stateIn<State>(child, name))
                return found;
        return nullptr;
    }
};

} // namespace vesk::test
