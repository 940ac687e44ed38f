#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace vesk {

// The view an operation was started from: an item, or a state object that a
// view declared (whose parent is then that item). Operations that outlive
// their view use it to find the window and to check that the view is still
// on screen before they show anything.
QQuickItem *itemOf(QObject *context);
QQuickWindow *windowOf(QObject *context);
// The view still exists and is part of a window.
bool isMounted(const QPointer<QObject> &context);

} // namespace vesk
