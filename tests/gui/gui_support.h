#pragma once

// Running the real program's views in a test: the root window under the
// offscreen platform, preferences in a scratch folder, and helpers that find
// views by objectName and press, type and click like a user.

#include "main.h"
#include "protocol/wait_for.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/vesk_studio_app_state.h"
#include "state/preferences.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vesk::test {

// Points the preferences store at a scratch folder for the whole run, so a
// test never reads or changes the user's own remembered connections.
inline void usePrivatePreferences() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline void clearPreferences() {
    auto settings = Preferences::open();
    settings->clear();
    Preferences::commit(*settings);
}

// Everything under an object: its QObject children and, for an item, its
// child items (views made by a Repeater or a Loader and the contents of
// popups have no QObject parent that leads to them).
inline void collect(QObject *o, QSet<QObject *> &seen, QList<QObject *> &out) {
    if (!o || seen.contains(o))
        return;
    seen.insert(o);
    out << o;
    for (QObject *child : o->children())
        collect(child, seen, out);
    if (auto *item = qobject_cast<QQuickItem *>(o)) {
        for (QQuickItem *child : item->childItems())
            collect(child, seen, out);
    }
}

inline QList<QObject *> everythingUnder(QObject *root) {
    QSet<QObject *> seen;
    QList<QObject *> all;
    collect(root, seen, all);
    return all;
}

template <typename T = QObject> T *named(QObject *root, const QString &name) {
    for (QObject *o : everythingUnder(root)) {
        if (o->objectName() == name) {
            if (auto *t = qobject_cast<T *>(o))
                return t;
        }
    }
    return nullptr;
}

// The application as the runner starts it, in a shown window.
class AppWindow {
public:
    AppWindow() {
        m_window = loadRoot(m_engine);
        if (!m_window)
            qFatal("the root view did not load");
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            qFatal("the window was not exposed");
        // The connect form is built once the window's first frame is shown.
        if (!QTest::qWaitFor([this] { return item(QStringLiteral("hostField")) != nullptr; }))
            qFatal("the connect form was not built");
    }

    QQuickWindow *window() const { return m_window; }
    VeskStudioAppState *app() const { return m_window->findChild<VeskStudioAppState *>(); }
    // The state of the connect screen now shown, or nullptr.
    ConnectScreenState *form() const { return m_window->findChild<ConnectScreenState *>(); }

    template <typename T = QQuickItem> T *find(const QString &name) const {
        if (T *found = m_window->findChild<T *>(name))
            return found;
        return qobject_cast<T *>(item(name));
    }
    // An item by objectName, searched through the whole scene: items made by
    // a Repeater or a Loader, and those of open popups, have no QObject
    // parent to be found by.
    QQuickItem *item(const QString &name) const { return itemIn(scene(), name); }
    // A view that exists and is shown (it and all its parents visible).
    bool shows(const QString &name) const {
        QQuickItem *i = item(name);
        return i && i->isVisible() && i->opacity() > 0;
    }
    QString textOf(const QString &name) const {
        QObject *o = m_window->findChild<QObject *>(name);
        if (!o)
            o = item(name);
        return o ? o->property("text").toString() : QString();
    }

    void click(QQuickItem *target) const {
        QVERIFY2(target, "nothing to click");
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const QString &name) const { click(item(name)); }
    void clickAt(QPoint point) const { QTest::mouseClick(m_window, Qt::LeftButton, {}, point); }

    // Replaces the text of an input the way a user would: focus, select all,
    // type.
    void type(const QString &inputName, const QString &text) const {
        QQuickItem *input = item(inputName);
        QVERIFY2(input, qPrintable(inputName + " not found"));
        input->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void pressEnterIn(const QString &inputName) const {
        item(inputName)->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_Return);
    }

    // The whole scene of the window, overlay and popups included.
    QQuickItem *scene() const {
        QQuickItem *root = m_window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return root;
    }
    // The dialog open in the window (a Popup, found by its objectName, also
    // when a view of a Repeater or a Loader opened it).
    // One that has just closed may linger until it is destroyed: the shown
    // one of that name counts.
    QObject *dialog(const QString &name) const {
        const auto open = [&](QObject *d) {
            return d->objectName() == name && d->property("visible").toBool();
        };
        for (QObject *d : m_window->findChildren<QObject *>(name)) {
            if (open(d))
                return d;
        }
        for (QObject *d : everythingUnder(scene())) {
            if (open(d))
                return d;
        }
        return nullptr;
    }
    QQuickItem *dialogItem(const QString &dialogName, const QString &itemName) const {
        QObject *d = dialog(dialogName);
        auto *content = d ? d->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? itemIn(content, itemName) : nullptr;
    }

private:
    static QQuickItem *itemIn(QQuickItem *root, const QString &name) {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }

    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

// An object of the window's scene by objectName.
template <typename T = QObject> T *named(const AppWindow &w, const QString &name) {
    return named<T>(w.scene(), name);
}

// A test's main: a GUI application prepared as the runner prepares it.
#define VESK_GUI_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char *argv[]) {                                                             \
        QGuiApplication app(argc, argv);                                                           \
        vesk::prepareApplication(app);                                                             \
        vesk::test::usePrivatePreferences();                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

} // namespace vesk::test
