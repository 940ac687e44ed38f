#pragma once

// Waiting in tests without fixed sleeps.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace vesk::test {

// Waits until the condition holds, looking after every round of events, so a
// condition that holds only between two ticks of a fast timer is still seen.
// (QTest::qWaitFor looks only between long batches of events, and sleeps
// between them.) False when `ms` passed first.
template <typename Condition> bool waitUntil(Condition condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace vesk::test
