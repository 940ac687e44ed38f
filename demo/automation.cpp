/*
 * Helpers for driving the desktop window in automated runs: wait by spinning the event loop,
 * connect through the connect form, save screenshots, read resident memory, and probe startup
 * timing. connectWithForm finds the app state and the form among the window's children, submits,
 * and waits for a session or for the form to stop being busy. probeStartup records frame times on
 * the render thread through atomics in shared state, and a queued slot on the window's thread
 * prints them as "vesk-probe" lines and exits the application.
 */
#include "automation.h"

#include "screens/connect/connect_screen_state.h"
#include "screens/vesk_studio_app_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace vesk::automation {

// done is tested before each wait, so a condition already true returns at once; otherwise events
// are processed in slices of up to 20 ms until the timeout passes.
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

// Spins events for ms milliseconds, then requests a repaint and processes the events that follow.
void settle(QQuickWindow *window, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (window)
        window->update();
    QCoreApplication::processEvents();
}

// An empty string means success; anything else is the reason the connection did not happen.
QString connectWithForm(QQuickWindow *window, std::optional<quint16> port, int timeoutMs) {
    auto *app = window->findChild<VeskStudioAppState *>();
    auto *form = window->findChild<ConnectScreenState *>();
    if (!app || !form)
        return QStringLiteral("The connect screen is not shown.");
    if (port)
        form->setPort(QString::number(*port));
    // The form may be deleted while connecting, and the QPointer then becomes null instead of
    // dangling.
    QPointer<ConnectScreenState> watched(form);
    form->submit();
    const bool ended =
        waitUntil([&] { return app->session() || (watched && !watched->busy()); }, timeoutMs);
    // Tested before the timeout, so a session that arrived as the wait ran out still counts as
    // success.
    if (app->session())
        return {};
    // Integer division: a 2500 ms timeout is reported as 2 seconds.
    if (!ended)
        return QStringLiteral("No answer within %1 seconds.").arg(timeoutMs / 1000);
    return watched ? watched->error() : QStringLiteral("The connect screen went away.");
}

bool saveScreenshot(QQuickWindow *window, const QString &path) {
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(path, "PNG");
}

// For a line such as "VmRSS:   12345 kB" this returns 12345; -1 when the file or the line is
// missing.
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

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool snapshotConnected(QQuickWindow *window, const QString &path, std::optional<quint16> port) {
    settle(window, 1200);
    const QString failure = connectWithForm(window, port);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "could not connect: %s\n", qPrintable(failure));
        // The screenshot is still written on failure, so the failing screen can be seen.
        saveScreenshot(window, path);
        return false;
    }
    settle(window, 1200);
    if (!saveScreenshot(window, path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::fprintf(stdout, "connected; screenshot written to %s\n", qPrintable(path));
    return true;
}

namespace {

// The connect form can take input: its first field exists, is shown (it may
// still be fading in) and is enabled.
bool formUsable(QQuickWindow *window) {
    const auto *field = window->findChild<QQuickItem *>(QStringLiteral("hostField"));
    return field && field->isVisible() && field->isEnabled();
}

} // namespace

void probeStartup(QQuickWindow *window, std::optional<quint16> port) {
    // Taken on the render thread, where each frame reaches the screen: the
    // window's own thread may be busy when it hears of a frame (building
    // what the frame's end lets it build), and its hearing late is not the
    // frame coming late. Whether a frame holds the form is read while that
    // thread waits for the frame's synchronisation.
    struct Times {
        std::atomic<qint64> firstFrame{0};
        std::atomic<qint64> formFrame{0};
        std::atomic<bool> formInFrame{false};
    };
    // Shared because the render-thread slots and the window-thread slot all use it and outlive
    // this call.
    auto times = std::make_shared<Times>();
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [window, times] { times->formInFrame = formUsable(window); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [times] {
            const qint64 now = steadyNanoseconds();
            qint64 unset = 0;
            // Setting a value only over 0 keeps the first frame's time; formFrame likewise keeps
            // the first frame whose synchronisation found the form usable.
            times->firstFrame.compare_exchange_strong(unset, now);
            unset = 0;
            if (times->formInFrame)
                times->formFrame.compare_exchange_strong(unset, now);
        },
        Qt::DirectConnection);

    // The connection is kept in shared state so the slot can disconnect itself once it has
    // reported.
    auto frames = std::make_shared<QMetaObject::Connection>();
    auto firstFrameTold = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    *frames = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, frames, times, firstFrameTold, done, port] {
            // Queued: several frames may have been swapped by now, and each
            // report is made once.
            if (*done)
                return;
            if (!*firstFrameTold) {
                *firstFrameTold = true;
                std::printf("vesk-probe first-frame-ns %lld\n",
                            (long long)times->firstFrame.load());
                std::fflush(stdout);
            }
            // With a port, the probe reports the first frame, then connects and prints resident
            // memory instead of reporting the form frame.
            if (port) {
                *done = true;
                QObject::disconnect(*frames);
                // Deferred out of the slot because connectWithForm spins the event loop itself.
                QTimer::singleShot(0, window, [window, port] {
                    const QString failure = connectWithForm(window, port);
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
                return;
            }
            const qint64 formFrame = times->formFrame.load();
            // No frame has shown the form yet; the next swapped frame checks again.
            if (formFrame == 0)
                return;
            *done = true;
            QObject::disconnect(*frames);
            std::printf("vesk-probe form-usable-ns %lld\n", (long long)formFrame);
            std::fflush(stdout);
            // Exit is deferred to the next event-loop pass instead of being called inside the
            // slot.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        },
        Qt::QueuedConnection);
}

} // namespace vesk::automation
