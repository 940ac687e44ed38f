// The baseline of the start-up benchmark: the smallest Qt Quick program that
// shows a window, started and probed exactly like vesk_studio.

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {
long long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1360
            height: 840
            color: "#07090E"
            Text { anchors.centerIn: parent; text: "Minimal"; color: "white" }
        }
    )");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    // The time is taken on the render thread as the frame reaches the
    // screen, as the probe of vesk_studio takes it.
    auto firstFrame = std::make_shared<std::atomic<long long>>(0);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [firstFrame] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            long long unset = 0;
            firstFrame->compare_exchange_strong(
                unset,
                (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [firstFrame] {
            std::printf("vesk-probe first-frame-ns %lld\n", firstFrame->load());
            std::printf("vesk-probe rss-kib %lld\n", residentKiB());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        },
        Qt::QueuedConnection);
    window->show();
    return app.exec();
}
