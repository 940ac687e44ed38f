// vesk_studio_demo: the program as the user sees it, connected on its own.
// It connects with the connect form's defaults (localhost, 2911, vesk) or to
// the port given, waits until the screen has settled and saves what the window
// shows as a PNG. Exit code 1 when connecting or saving failed.
//
//   vesk_studio_demo SNAPSHOT.png [PORT]

#include "automation.h"
#include "main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: vesk_studio_demo SNAPSHOT.png [PORT]\n");
        return 2;
    }
    std::optional<quint16> port;
    if (args.size() == 3) {
        bool ok = false;
        const uint number = args.at(2).toUInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            std::fprintf(stderr, "vesk_studio_demo: the port must be a number from 1 to 65535\n");
            return 2;
        }
        port = quint16(number);
    }
    vesk::prepareApplication(app);

    QQmlApplicationEngine engine;
    QQuickWindow *window = vesk::loadRoot(engine);
    if (!window) {
        std::fprintf(stderr, "vesk_studio_demo: the user interface could not be loaded.\n");
        return 1;
    }
    window->show();
    const QString path = args.at(1);
    QTimer::singleShot(0, window, [window, path, port] {
        QCoreApplication::exit(vesk::automation::snapshotConnected(window, path, port) ? 0 : 1);
    });
    return app.exec();
}
