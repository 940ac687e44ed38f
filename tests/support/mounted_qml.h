#pragma once

// A piece of the program's QML (a shared view, an editor) built from a short
// snippet and shown in a window of its own, for tests of one view without
// the whole program around it. Call vesk::prepareApplication first.
//
//     MountedQml view("JsonTree { width: 400; height: 300 }",
//                     {{"value", QVariant::fromValue(tree)}});
//     QVERIFY2(view.item(), qPrintable(view.errors()));
//
// For a screen, with the dialogs and messages of the program's window, see
// mounted_screen.h.

#include "main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace vesk::test {

class MountedQml {
public:
    // The snippet is one object of the module (imports are added); the
    // initial properties are set before it completes, as a binding would.
    explicit MountedQml(const QByteArray &snippet, const QVariantMap &initial = {},
                        QSize size = QSize(640, 480)) {
        m_engine.addImportPath(QString::fromLatin1(qmlImportPath));
        m_window.resize(size);
        m_item = build(snippet, initial, m_window.contentItem());
        show();
    }
    ~MountedQml() {
        // The view goes before the window and the engine it was built in.
        m_item.reset();
        m_frame.reset();
    }
    MountedQml(const MountedQml &) = delete;
    MountedQml &operator=(const MountedQml &) = delete;

    QQuickItem *item() const { return m_item.get(); }
    QQuickWindow *window() { return &m_window; }
    QString errors() const { return m_errors; }

    // An item by objectName anywhere in the window: delegates of a list,
    // what a Loader made and the contents of an open popup have no QObject
    // parent that leads to them, so the search follows the item tree.
    QQuickItem *find(const QString &name) const { return findIn(scene(), name); }
    QList<QQuickItem *> findAll(const QString &name) const {
        QList<QQuickItem *> found;
        collect(scene(), name, found);
        return found;
    }

    // Drops the view, as a screen does when it discards it.
    void discard() { m_item.reset(); }

    void click(QQuickItem *target, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, modifiers, centre.toPoint());
    }

protected:
    // The view is built inside a frame, itself built from `frameSnippet`
    // under the window's content: the view's parent is the frame's item
    // named `stageName`.
    MountedQml(const QByteArray &frameSnippet, const QString &stageName, const QByteArray &snippet,
               const QVariantMap &initial, QSize size) {
        m_engine.addImportPath(QString::fromLatin1(qmlImportPath));
        m_window.resize(size);
        m_frame = build(frameSnippet, {}, m_window.contentItem());
        QQuickItem *stage = m_frame ? findIn(m_frame.get(), stageName) : nullptr;
        if (!stage) {
            m_errors += QStringLiteral("the frame has no item named ") + stageName;
            return;
        }
        m_item = build(snippet, initial, stage);
        show();
    }

    QQuickItem *frame() const { return m_frame.get(); }

    // The whole scene of the window, its overlay and popups included.
    QQuickItem *scene() const {
        QQuickItem *root = m_window.contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return root;
    }

    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }

private:
    // Builds the snippet with its parent item already in place, as a view
    // declared inside another is made: its bindings to the parent and the
    // window hold from the first evaluation on.
    std::unique_ptr<QQuickItem> build(const QByteArray &snippet, const QVariantMap &initial,
                                      QQuickItem *parent) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vesk.App\n" + snippet,
                          QUrl(QStringLiteral("qrc:/mounted_test_view.qml")));
        QObject *object = component.beginCreate(m_engine.rootContext());
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item) {
            item->setParentItem(parent);
            component.setInitialProperties(item, initial);
        }
        if (object)
            component.completeCreate();
        m_errors += component.errorString();
        // A required property left unset is an error of the mount, not a
        // half-made view.
        if (!item || !component.errors().isEmpty()) {
            delete object;
            return nullptr;
        }
        return std::unique_ptr<QQuickItem>(item);
    }

    void show() {
        if (!m_item)
            return;
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            m_errors += QStringLiteral("the window was not exposed");
    }

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
        if (item->objectName() == name)
            out << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, out);
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_frame;
    std::unique_ptr<QQuickItem> m_item;
    QString m_errors;
};

} // namespace vesk::test
