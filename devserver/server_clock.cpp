/*
 * On the first call, function-local statics fix the wall-clock base and start a timer; every call
 * adds the elapsed time.
 */
#include "server_clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace devserver {

qint64 nowMs() {
    static const qint64 base = QDateTime::currentMSecsSinceEpoch();
    static const QElapsedTimer sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return base + sinceStart.elapsed();
}

} // namespace devserver
