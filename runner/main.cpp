// vesk_studio: the program the user starts. It hosts the application module:
// creates the application and the QML engine, loads the root view and shows
// its window once the whole first screen is built, so the first frame shown
// is complete.

#include "main.h"
#include "automation.h"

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
    vesk::automation::runFromEnvironment(window);
    return app.exec();
}
