// startup_probe: vesk_studio as the user starts it, with what the start-up
// benchmark measures added on top. The program itself carries none of this.
//
//   startup_probe frame         print the steady-clock time of the first frame
//                               ("vesk-probe first-frame-ns N") and quit
//   startup_probe connect PORT  the same, then connect to PORT on this
//                               computer with the form's defaults and print
//                               the resident memory ("vesk-probe rss-kib N")

#include "automation.h"
#include "main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    std::optional<quint16> port;
    if (mode == QLatin1String("connect")) {
        bool ok = false;
        port = quint16(args.value(2).toUShort(&ok));
        if (!ok || *port == 0) {
            std::fprintf(stderr, "usage: startup_probe frame | startup_probe connect PORT\n");
            return 2;
        }
    } else if (mode != QLatin1String("frame")) {
        std::fprintf(stderr, "usage: startup_probe frame | startup_probe connect PORT\n");
        return 2;
    }
    vesk::prepareApplication(app);

    QQmlApplicationEngine engine;
    QQuickWindow *window = vesk::loadRoot(engine);
    if (!window) {
        std::fprintf(stderr, "startup_probe: the user interface could not be loaded.\n");
        return 1;
    }
    window->show();
    vesk::automation::probeStartup(window, port);
    return app.exec();
}
