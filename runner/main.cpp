// vesk_studio: the program the user starts. It hosts the application module:
// creates the application and the QML engine, loads the root view and shows
// its window once the whole first screen is built, so the first frame shown
// is complete. It reads no environment and connects nowhere: the first
// screen is always the connect form. The demo, the screenshot tour and the
// start-up benchmark drive the program through hosts of their own (demo/).

#include "main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    vesk::prepareApplication(app);

    QQmlApplicationEngine engine;
    QQuickWindow *window = vesk::loadRoot(engine);
    if (!window) {
        std::fprintf(stderr, "vesk_studio: the user interface could not be loaded.\n");
        return 1;
    }
    window->show();
    return app.exec();
}
