#include "qt_embedding.h"

#include "main.h"
#include "studio.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <cstring>
#include <memory>
#include <utility>

namespace vesk::runner {

namespace {

class QtViewController final : public ViewController {
public:
    QtViewController(int width, int height, const EngineProject &project) {
        startApplication(project);
        const QString assets = QString::fromStdWString(project.assetsPath);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        if (QDir(assets).exists())
            m_engine->addImportPath(assets);
        m_window = loadRoot(*m_engine);
        if (!m_window)
            return;
        // The runner's window carries the frame and the title bar.
        m_window->setFlags(Qt::FramelessWindowHint);
        const qreal ratio = m_window->devicePixelRatio();
        m_window->resize(QSize(int(width / ratio), int(height / ratio)));
    }

    ~QtViewController() override {
        QObject::disconnect(m_frame);
        m_engine.reset();
        m_host.reset();
        m_application.reset();
    }

    bool hasEngine() const override { return m_engine != nullptr; }
    bool hasView() const override { return !m_window.isNull(); }
    NativeWindow viewWindow() const override {
        return m_window ? reinterpret_cast<NativeWindow>(m_window->winId()) : nullptr;
    }

    // The file-open dialog of QtQuick.Dialogs is the platform's own as long
    // as native dialogs are allowed: that is its registration.
    bool registerPlugin(const char *name) override {
        if (std::strcmp(name, fileDialogPluginName) != 0)
            return false;
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
        return true;
    }

    void setNextFrameCallback(std::function<void()> callback) override {
        QObject::disconnect(m_frame);
        if (!m_window)
            return;
        m_callback = std::move(callback);
        // frameSwapped comes from the render thread; the callback runs on
        // the thread of the window.
        m_frame = QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window,
            [this] {
                QObject::disconnect(m_frame);
                if (const std::function<void()> callback = std::exchange(m_callback, nullptr))
                    callback();
            },
            Qt::QueuedConnection);
    }

    // Qt's windows get their own messages; the top-level window's are not
    // Qt's business.
    std::optional<std::intptr_t> handleTopLevelMessage(const WindowMessage &) override {
        return std::nullopt;
    }
    // The program's faces are embedded: a change of the system's fonts
    // changes nothing it draws.
    void reloadSystemFonts() override {}
    void forceRedraw() override {
        if (!m_window)
            return;
        showInHost();
        m_window->update();
    }

private:
    // Qt draws a window only while it is shown. The runner made the view a
    // child of its own window; Qt is told of that parent too, so it treats
    // the view as the child it now is, and the view is shown inside it.
    void showInHost() {
#ifdef Q_OS_WIN
        if (!m_host) {
            if (const HWND parent = GetParent(reinterpret_cast<HWND>(m_window->winId()))) {
                m_host.reset(QWindow::fromWinId(reinterpret_cast<WId>(parent)));
                m_window->setParent(m_host.get());
            }
        }
#endif
        if (!m_window->isVisible())
            m_window->show();
    }

    void startApplication(const EngineProject &project) {
        if (QCoreApplication::instance())
            return;
        m_arguments.push_back("vesk_studio");
        m_arguments.insert(m_arguments.end(), project.arguments.begin(), project.arguments.end());
        for (std::string &argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        m_argc = int(m_arguments.size());
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv.data());
        prepareApplication(*m_application);
    }

    // QGuiApplication keeps argc and argv for its lifetime.
    std::vector<std::string> m_arguments;
    std::vector<char *> m_argv;
    int m_argc = 0;
    std::unique_ptr<QGuiApplication> m_application;
    // The runner's window, as Qt sees it (Windows only).
    std::unique_ptr<QWindow> m_host;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    std::function<void()> m_callback;
};

} // namespace

std::unique_ptr<ViewController> QtEmbedding::createViewController(int width, int height,
                                                                  const EngineProject &project) {
    return std::make_unique<QtViewController>(width, height, project);
}

std::unique_ptr<Embedding> makeEmbedding() {
    return std::make_unique<QtEmbedding>();
}

} // namespace vesk::runner
