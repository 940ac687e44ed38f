#pragma once

#include <QAccessible>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// What a screen reader is told about the program's items, beyond what Qt
// Quick tells by itself:
// - a disabled item reports itself disabled (Qt 6.4 reports every item as
//   enabled), and says so when it changes;
// - an input that hides what is typed (a password) gives none of it away:
//   its value and its text read as one bullet per character.
// Installed once, before the first window is shown.
void installAccessibleItems();

// Where the events go once hidden texts were taken out of them: to the
// platform's screen reader bridge (nullptr, the default) or to a handler of
// one's own (a test's recorder). Returns the one before.
QAccessible::UpdateHandler setAccessibleEventSink(QAccessible::UpdateHandler sink);

// The bullets a hidden input shows for a text of `length` characters.
QString hiddenText(qsizetype length);

// Tells a screen reader about a message that has just appeared, so that it
// reads it at once: an alert for the item, which shows it.
void announce(QQuickItem *item);

// QML's way to the above: Accessibility.announce(item).
class Accessibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void announce(QQuickItem *item) const;
};

} // namespace vesk
