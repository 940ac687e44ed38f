/*
 * Drives the shown window with no one at the keyboard. Helpers run the event loop until a
 * condition holds or a time has passed, press Connect through the connect form's state object,
 * grab the window as a PNG and read the resident memory. runFromEnvironment picks a snapshot run
 * or a probe run from the environment and queues it on the event loop, so it starts only once the
 * loop runs. Every path of both runs ends in QCoreApplication::exit with 0 or 1. connectWithForm,
 * used by both, finds the app and form states as children of the window.
 */
#include "automation.h"

#include "screens/vesk_studio_app_state.h"
#include "screens/connect/connect_screen_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace vesk::automation {

// done is tested before the clock, so a condition that already holds returns true even with a zero
// timeout. Each pass handles events for up to 20 ms, so the wait can run over the timeout by about
// that much.
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Always waits the full time, then asks for a new frame. The last processEvents gives that request
// a chance to be handled before returning.
void settle(QQuickWindow *window, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (window)
        window->update();
    QCoreApplication::processEvents();
}

QString connectWithForm(QQuickWindow *window, int timeoutMs) {
    auto *app = window->findChild<VeskStudioAppState *>();
    auto *form = window->findChild<ConnectScreenState *>();
    if (!app || !form)
        return QStringLiteral("The connect screen is not shown.");
    // The benchmark and the tour point the form at a server of their own.
    const QString port = qEnvironmentVariable("VESK_STUDIO_CONNECT_PORT");
    if (!port.isEmpty())
        form->setPort(port);
    // The QPointer turns null if the form is destroyed during the wait, so the condition and the
    // error path test it instead of touching freed memory.
    QPointer<ConnectScreenState> watched(form);
    form->submit();
    const bool ended =
        waitUntil([&] { return app->session() || (watched && !watched->busy()); }, timeoutMs);
    // The session is tested again after the wait, so a connection that arrived as the time ran out
    // still counts as success.
    if (app->session())
        return {};
    if (!ended)
        return QStringLiteral("No answer within %1 seconds.").arg(timeoutMs / 1000);
    return watched ? watched->error() : QStringLiteral("The connect screen went away.");
}

bool saveScreenshot(QQuickWindow *window, const QString &path) {
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(path, "PNG");
}

qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

namespace {

// The steady clock has no fixed epoch, so the printed value compares only with other steady_clock
// readings on the same machine.
qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The screenshot is saved even when connecting fails, so the picture shows the failure, but the
// exit code is then 1.
void snapshot(QQuickWindow *window, const QString &path) {
    settle(window, 1200);
    const QString failure = connectWithForm(window);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "vesk_studio: could not connect: %s\n", qPrintable(failure));
        saveScreenshot(window, path);
        QCoreApplication::exit(1);
        return;
    }
    settle(window, 1200);
    if (!saveScreenshot(window, path)) {
        std::fprintf(stderr, "vesk_studio: could not write %s\n", qPrintable(path));
        QCoreApplication::exit(1);
        return;
    }
    std::fprintf(stdout, "vesk_studio: connected; screenshot written to %s\n", qPrintable(path));
    QCoreApplication::exit(0);
}

void probe(QQuickWindow *window, bool connect) {
    // The connection is held in a shared_ptr so the lambda can disconnect itself after the first
    // frame. Queued delivery runs it on the window's thread.
    auto frame = std::make_shared<QMetaObject::Connection>();
    *frame = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, frame, connect] {
            QObject::disconnect(*frame);
            std::printf("vesk-probe first-frame-ns %lld\n", (long long)steadyNanoseconds());
            std::fflush(stdout);
            if (!connect) {
                // Exiting is deferred, so the current queued call returns first.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                return;
            }
            // Connecting runs in a later turn of the loop, because it spins nested event loops of
            // its own.
            QTimer::singleShot(0, window, [window] {
                const QString failure = connectWithForm(window);
                if (!failure.isEmpty()) {
                    std::fprintf(stderr, "vesk-probe: %s\n", qPrintable(failure));
                    QCoreApplication::exit(1);
                    return;
                }
                settle(window, 600);
                std::printf("vesk-probe rss-kib %lld\n", (long long)residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::QueuedConnection);
}

} // namespace

bool runFromEnvironment(QQuickWindow *window) {
    const QString path = qEnvironmentVariable("VESK_STUDIO_SNAPSHOT");
    if (!path.isEmpty()) {
        // When both variables are set, the snapshot wins and the probe is never read.
        QTimer::singleShot(0, window, [window, path] { snapshot(window, path); });
        return true;
    }
    const QString mode = qEnvironmentVariable("VESK_STUDIO_PROBE");
    // Any other probe value is ignored, and the function returns false.
    if (mode == QLatin1String("frame") || mode == QLatin1String("connect")) {
        probe(window, mode == QLatin1String("connect"));
        return true;
    }
    return false;
}

} // namespace vesk::automation
