#pragma once

// What a screen reader meets in a shown view, checked in this process
// through QAccessible:
// - accessibilityProblems(window or item) walks the accessible interfaces
//   and the items under it and names every operable control without a
//   fitting role or a name, every disabled or checkable control whose
//   interface says otherwise, every dialog, menu or alert without a name,
//   and every text the user reads that no interface exposes;
// - accessibleNamed() finds an interface the way a screen reader user
//   finds a control: by its role and name;
// - AccessibilityEvents records what the program tells screen readers
//   (alerts, focus changes, text changes).
// Call actAsScreenReader() before the views are built: Qt only tells
// screen readers anything once one is listening.

#include "widgets/accessible_items.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <functional>
#include <utility>

namespace vesk::test {

namespace walker {

inline bool inherits(const QObject *object, const char *className) {
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        if (qstrcmp(mo->className(), className) == 0)
            return true;
    }
    return false;
}

// The object behind `Accessible.*` of an item, when QML made one.
inline QObject *attachedOf(const QQuickItem *item) {
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

inline bool ignored(const QQuickItem *item) {
    const QObject *attached = attachedOf(item);
    return attached && attached->property("ignored").toBool();
}

// The item's interface, when it is exposed to screen readers at all.
inline QAccessibleInterface *exposed(QQuickItem *item) {
    if (!attachedOf(item) || ignored(item))
        return nullptr;
    return QAccessible::queryAccessibleInterface(item);
}

inline bool shown(const QQuickItem *item) {
    if (!item->isVisible() || !item->window())
        return false;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (qFuzzyIsNull(i->opacity()))
            return false;
    }
    return true;
}

// A zero-width space marks where a line may break; it is not read.
inline QString readable(QString text) {
    text.remove(QChar(0x200B));
    return text.simplified();
}

// What a text item shows: styled or rich text without its markup.
inline QString shownText(const QQuickItem *item) {
    QString text = item->property("text").toString();
    const QVariant format = item->property("textFormat");
    if (format.isValid() && format.toInt() != Qt::PlainText && Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    return readable(text);
}

inline QString describe(const QQuickItem *item) {
    QStringList path;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->objectName().isEmpty())
            path.prepend(i->objectName());
    }
    QString what = QString::fromLatin1(item->metaObject()->className());
    what = what.section(QLatin1String("_QMLTYPE_"), 0, 0);
    const QString text = readable(item->property("text").toString());
    if (!text.isEmpty())
        what += QStringLiteral(" \"%1\"").arg(text.left(60));
    return QStringLiteral("%1 (in %2)").arg(what, path.join(QLatin1String(" > ")));
}

inline bool hasEnabledTapHandler(const QQuickItem *item) {
    for (const QObject *child : item->children()) {
        if (inherits(child, "QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    }
    return false;
}

inline bool editable(const QQuickItem *item) {
    return (inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit")) &&
           !item->property("readOnly").toBool();
}

// Something a user can press, type into or reach by Tab.
inline bool operable(const QQuickItem *item) {
    return inherits(item, "QQuickAbstractButton") || editable(item) || hasEnabledTapHandler(item) ||
           item->activeFocusOnTab();
}

inline bool operableRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
    // A list or a tree that takes the focus itself and moves its current
    // row with the arrow keys.
    case QAccessible::List:
    case QAccessible::Tree:
        return true;
    default:
        return false;
    }
}

// Roles whose name is what a screen reader reads first. A scroll bar is
// named after what it scrolls: a screen reader lists it among the controls.
inline bool namedRole(QAccessible::Role role) {
    return operableRole(role) || role == QAccessible::Dialog || role == QAccessible::PopupMenu ||
           role == QAccessible::AlertMessage || role == QAccessible::StaticText ||
           role == QAccessible::ScrollBar;
}

inline QString roleName(QAccessible::Role role) {
    return QString::number(int(role), 16).prepend(QLatin1String("role 0x"));
}

inline bool namesText(QAccessibleInterface *iface, const QString &text) {
    return readable(iface->text(QAccessible::Name)).contains(text) ||
           readable(iface->text(QAccessible::Description)).contains(text);
}

// Whether an exposed item at or above `item` (up to `root`) reads `text`.
inline bool readOut(QQuickItem *item, QQuickItem *root, const QString &text) {
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (QAccessibleInterface *iface = exposed(i); iface && namesText(iface, text))
            return true;
        if (i == root)
            break;
    }
    return false;
}

// Whether an exposed, named, operable control lies under `item`: a larger
// tap area around a control (a whole row that flips its check box) needs no
// name of its own.
inline bool servesControlInside(QQuickItem *item) {
    for (QQuickItem *child : item->childItems()) {
        if (QAccessibleInterface *iface = exposed(child);
            iface && operableRole(iface->role()) && !iface->text(QAccessible::Name).isEmpty())
            return true;
        if (servesControlInside(child))
            return true;
    }
    return false;
}

inline void checkItem(QQuickItem *item, QQuickItem *root, QStringList &problems) {
    if (!shown(item))
        return;
    if (operable(item) && !ignored(item)) {
        QAccessibleInterface *iface = exposed(item);
        if (!iface) {
            if (!servesControlInside(item))
                problems << QStringLiteral("operable, not exposed: %1").arg(describe(item));
        } else {
            if (!operableRole(iface->role()))
                problems << QStringLiteral("operable, %1: %2")
                                .arg(roleName(iface->role()), describe(item));
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                problems << QStringLiteral("operable, no name: %1").arg(describe(item));
            if (!item->isEnabled() && !iface->state().disabled)
                problems << QStringLiteral("disabled, reported enabled: %1").arg(describe(item));
            const QVariant checkable = item->property("checkable");
            if (inherits(item, "QQuickAbstractButton") && checkable.toBool() &&
                (!iface->state().checkable ||
                 bool(iface->state().checked) != item->property("checked").toBool()))
                problems << QStringLiteral("checked state not reported: %1").arg(describe(item));
        }
    }
    const bool readOnlyText =
        inherits(item, "QQuickText") || (inherits(item, "QQuickTextEdit") && !editable(item));
    const QString text = shownText(item);
    if (readOnlyText && !ignored(item) && !text.isEmpty() && !readOut(item, root, text))
        problems << QStringLiteral("text not exposed: %1").arg(describe(item));
    for (QQuickItem *child : item->childItems())
        checkItem(child, root, problems);
}

inline void checkInterface(QAccessibleInterface *iface, QStringList &problems, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 200)
        return;
    if (iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    if (namedRole(role) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        auto *item = qobject_cast<QQuickItem *>(iface->object());
        problems << QStringLiteral("%1 without a name: %2")
                        .arg(roleName(role),
                             item ? describe(item) : QStringLiteral("an object without an item"));
    }
    for (int i = 0; i < iface->childCount(); ++i)
        checkInterface(iface->child(i), problems, depth + 1);
}

inline void exposedUnder(QQuickItem *item, QList<QAccessibleInterface *> &out) {
    if (QAccessibleInterface *iface = exposed(item)) {
        out << iface;
        return;
    }
    for (QQuickItem *child : item->childItems())
        exposedUnder(child, out);
}

inline void find(QAccessibleInterface *iface,
                 const std::function<bool(QAccessibleInterface *)> &wanted,
                 QAccessibleInterface *&found, int depth = 0) {
    if (found || !iface || !iface->isValid() || depth > 200 || iface->state().invisible)
        return;
    if (wanted(iface)) {
        found = iface;
        return;
    }
    for (int i = 0; i < iface->childCount() && !found; ++i)
        find(iface->child(i), wanted, found, depth + 1);
}

} // namespace walker

// Switches Qt's accessibility on as a screen reader's arrival does: from
// now on views expose themselves as they are built and events are sent.
inline void actAsScreenReader() {
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(true);
    }
}

// Everything wrong with what a screen reader meets under `root` (shown
// items only), one line per fault, each naming the item by its objectName
// path, its type and its text.
inline QStringList accessibilityProblems(QQuickItem *root) {
    QStringList problems;
    if (!root)
        return {QStringLiteral("nothing to walk")};
    QList<QAccessibleInterface *> top;
    walker::exposedUnder(root, top);
    for (QAccessibleInterface *iface : top)
        walker::checkInterface(iface, problems);
    walker::checkItem(root, root, problems);
    problems.removeDuplicates();
    return problems;
}

// The whole window: the screen, and its open dialogs, menus and messages.
inline QStringList accessibilityProblems(QQuickWindow *window) {
    return accessibilityProblems(window ? window->contentItem() : nullptr);
}

// The tree a screen reader walks, one interface a line: role, name,
// description, value and the states that matter, for failure messages.
inline QString accessibleTree(QAccessibleInterface *iface, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 200)
        return {};
    const QAccessible::State state = iface->state();
    QString line = QString(depth * 2, QLatin1Char(' ')) + walker::roleName(iface->role()) +
                   QStringLiteral(" \"%1\"").arg(iface->text(QAccessible::Name));
    if (const QString d = iface->text(QAccessible::Description); !d.isEmpty())
        line += QStringLiteral(" desc=\"%1\"").arg(d);
    if (const QString v = iface->text(QAccessible::Value); !v.isEmpty())
        line += QStringLiteral(" value=\"%1\"").arg(v);
    for (const auto &[flag, word] : {std::pair{bool(state.invisible), "invisible"},
                                     {bool(state.disabled), "disabled"},
                                     {bool(state.focused), "focused"},
                                     {bool(state.checked), "checked"}}) {
        if (flag)
            line += QLatin1Char(' ') + QLatin1String(word);
    }
    QString tree = line + QLatin1Char('\n');
    for (int i = 0; i < iface->childCount(); ++i)
        tree += accessibleTree(iface->child(i), depth + 1);
    return tree;
}
inline QString accessibleTree(QQuickWindow *window) {
    return accessibleTree(QAccessible::queryAccessibleInterface(window));
}

// The shown interface with this role and name, found through the tree a
// screen reader walks.
inline QAccessibleInterface *accessibleNamed(QQuickWindow *window, QAccessible::Role role,
                                             const QString &name) {
    QAccessibleInterface *found = nullptr;
    walker::find(
        QAccessible::queryAccessibleInterface(window),
        [&](QAccessibleInterface *iface) {
            return iface->role() == role && iface->text(QAccessible::Name) == name;
        },
        found);
    return found;
}

// The item that holds the keyboard focus, as screen readers are told.
inline QAccessibleInterface *accessibleFocus(QQuickWindow *window) {
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Records the events the program sends to screen readers while it lives,
// as the screen reader bridge would get them.
class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        // The name of the object at the time, or the text an event carried.
        QString text;
    };

    AccessibilityEvents() {
        installAccessibleItems();
        current() = this;
        m_previous = setAccessibleEventSink(&AccessibilityEvents::record);
    }
    ~AccessibilityEvents() {
        setAccessibleEventSink(m_previous);
        current() = nullptr;
    }
    AccessibilityEvents(const AccessibilityEvents &) = delete;
    AccessibilityEvents &operator=(const AccessibilityEvents &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }
    // The names of the objects alerts were raised for, in order.
    QStringList alerts() const {
        QStringList names;
        for (const Event &e : m_events) {
            if (e.type == QAccessible::Alert)
                names << e.text;
        }
        return names;
    }
    // Every text the events carried or named, for checking what leaked.
    QString everything() const {
        QStringList all;
        for (const Event &e : m_events)
            all << e.text;
        return all.join(QLatin1Char('\n'));
    }

private:
    static AccessibilityEvents *&current() {
        static AccessibilityEvents *recorder = nullptr;
        return recorder;
    }
    static void record(QAccessibleEvent *event) {
        AccessibilityEvents *self = current();
        if (!self)
            return;
        QString text;
        switch (event->type()) {
        case QAccessible::TextInserted:
            text = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            text = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated: {
            auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
            text = update->textRemoved() + QLatin1Char('\n') + update->textInserted();
            break;
        }
        case QAccessible::ValueChanged:
            text = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
            break;
        default:
            if (QAccessibleInterface *iface = event->accessibleInterface())
                text = iface->text(QAccessible::Name);
            break;
        }
        self->m_events << Event{event->type(), event->object(), text};
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    QList<Event> m_events;
};

} // namespace vesk::test
