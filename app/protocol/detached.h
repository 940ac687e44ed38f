#pragma once

#include <qcoro/qcorotask.h>

namespace vesk {

// Starts a coroutine that nobody waits for. A task runs on to its end after
// its Task object is dropped; the work reports its own outcome (a message, a
// state change), so there is nothing to wait for. This is how a Q_INVOKABLE,
// which cannot hand a task to QML, starts asynchronous work; naming it keeps
// such places apart from a co_await that was forgotten.
template <typename T> void startDetached(QCoro::Task<T> task) {
    static_cast<void>(task);
}

} // namespace vesk
