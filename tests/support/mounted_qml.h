#pragma once

// A piece of the program's QML (a shared view, an editor) built from a short
// snippet and shown in a window of its own, for tests of one view without
// the whole program around it. Call vesk::prepareApplication first.
//
//     MountedQml view("JsonTree { width: 400; height: 300 }",
//                     {{"value", QVariant::fromValue(tree)}});
//     QVERIFY2(view.item(), qPrintable(view.errors()));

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
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vesk.App\n" + snippet,
                          QUrl(QStringLiteral("qrc:/mounted_test_view.qml")));
        QObject *object = component.createWithInitialProperties(initial);
        m_errors = component.errorString();
        m_item.reset(qobject_cast<QQuickItem *>(object));
        if (!m_item) {
            delete object;
            return;
        }
        m_window.resize(size);
        m_item->setParentItem(m_window.contentItem());
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            m_errors += QStringLiteral("the window was not exposed");
    }
    ~MountedQml() {
        // The view goes before the window and the engine it was built in.
        m_item.reset();
    }

    QQuickItem *item() const { return m_item.get(); }
    QQuickWindow *window() { return &m_window; }
    QString errors() const { return m_errors; }

    // An item by objectName anywhere in the window: delegates of a list,
    // what a Loader made and the contents of an open popup have no QObject
    // parent that leads to them, so the search follows the item tree.
    QQuickItem *find(const QString &name) const {
        QQuickItem *root = m_window.contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findIn(root, name);
    }
    QList<QQuickItem *> findAll(const QString &name) const {
        QList<QQuickItem *> found;
        QQuickItem *root = m_window.contentItem();
        while (root->parentItem())
            root = root->parentItem();
        collect(root, name, found);
        return found;
    }

    // Drops the view, as a screen does when it discards it.
    void discard() { m_item.reset(); }

    void click(QQuickItem *target, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, modifiers, centre.toPoint());
    }

private:
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
        if (item->objectName() == name)
            out << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, out);
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_item;
    QString m_errors;
};

} // namespace vesk::test
