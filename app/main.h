#pragma once

class QGuiApplication;
class QQmlApplicationEngine;
class QQuickWindow;

namespace vesk {

// The application module's entry. A host program (the runner, a GUI test, the
// screenshot tour) creates the QGuiApplication, calls prepareApplication, then
// loadRoot with its engine and shows the window it returns. Nothing is read
// and nothing is connected here: the first screen is always the connect form.

// Names the application, registers the embedded faces and the QML types, and
// picks the dark Material style. Call once, after the QGuiApplication exists
// and before any engine is created.
void prepareApplication(QGuiApplication &app);

// Loads the root view (VeskStudioApp) into the engine and returns its window,
// still hidden, or nullptr when the view could not be built.
QQuickWindow *loadRoot(QQmlApplicationEngine &engine);

// The import path under which the module's QML lies in the resources.
inline constexpr const char *qmlImportPath = "qrc:/qt/qml";

} // namespace vesk
