#pragma once

#include <QHash>
#include <QPointer>
#include <QQuickWindow>

namespace vesk {

// Which item of type T serves a window (its message host, its dialog host).
// Entries go with their item, whatever dies first: a window that is being
// destroyed no longer says so to its items, and a new window may be given the
// address of an old one.
template <typename T> class WindowRegistry {
public:
    static T *of(QQuickWindow *window) {
        if (!window)
            return nullptr;
        const auto found = map().constFind(window);
        return found == map().constEnd() ? nullptr : found->data();
    }
    static void place(T *item, QQuickWindow *window) {
        remove(item);
        if (window)
            map().insert(window, item);
    }
    static void remove(T *item) {
        map().removeIf([item](const auto &entry) { return entry.value() == item; });
    }

private:
    static QHash<QQuickWindow *, QPointer<T>> &map() {
        static QHash<QQuickWindow *, QPointer<T>> byWindow;
        return byWindow;
    }
};

} // namespace vesk
