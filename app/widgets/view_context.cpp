/*
 * Finds, from any object a view handed in, the nearest Quick item up its parent chain and that
 * item's window; isMounted needs both, so a deleted or detached view answers false.
 */
#include "widgets/view_context.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vesk {

QQuickItem *itemOf(QObject *context) {
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    }
    return nullptr;
}

QQuickWindow *windowOf(QObject *context) {
    if (auto *window = qobject_cast<QQuickWindow *>(context))
        return window;
    QQuickItem *item = itemOf(context);
    return item ? item->window() : nullptr;
}

bool isMounted(const QPointer<QObject> &context) {
    return context && windowOf(context.data());
}

} // namespace vesk
