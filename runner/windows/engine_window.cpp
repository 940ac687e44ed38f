#include "engine_window.h"

#include <utility>

namespace vesk::runner {

EngineWindow::EngineWindow(Embedding &embedding, EngineProject project)
    : m_embedding(embedding), m_project(std::move(project)) {}

EngineWindow::~EngineWindow() {
    // The base class destroys the window after this object is gone; the
    // engine must not outlive its view's parent by a message.
    m_controller.reset();
}

bool EngineWindow::onCreate() {
    if (!Win32Window::onCreate())
        return false;
    const RECT area = clientArea();
    m_controller =
        m_embedding.createViewController(area.right - area.left, area.bottom - area.top, m_project);
    if (!m_controller || !m_controller->hasEngine() || !m_controller->hasView())
        return false;
    registerPlugins();
    setChildContent(static_cast<HWND>(m_controller->viewWindow()));
    // The view renders only while its window is shown: show it cloaked so
    // the first frame is drawn unseen, and uncloak it at that frame. Where
    // windows cannot be cloaked it is shown now.
    if (!showCloaked())
        show();
    m_controller->setNextFrameCallback([this] { show(); });
    // The application may have drawn before the callback was set.
    m_controller->forceRedraw();
    return true;
}

void EngineWindow::onDestroy() {
    m_controller.reset();
}

void EngineWindow::registerPlugins() {
    m_controller->registerPlugin(fileDialogPluginName);
}

unsigned EngineWindow::monitorDpi(HMONITOR monitor) {
    if (const unsigned dpi = m_embedding.dpiForMonitor(monitor))
        return dpi;
    return Win32Window::monitorDpi(monitor);
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_controller) {
        const WindowMessage offered{window, message, static_cast<std::uintptr_t>(wParam),
                                    static_cast<std::intptr_t>(lParam)};
        if (const std::optional<std::intptr_t> result =
                m_controller->handleTopLevelMessage(offered))
            return static_cast<LRESULT>(*result);
    }
    if (message == WM_FONTCHANGE && m_controller)
        m_controller->reloadSystemFonts();
    return Win32Window::handleMessage(window, message, wParam, lParam);
}

} // namespace vesk::runner
