#pragma once

#include "embedding.h"
#include "win32_window.h"

#include <memory>

namespace vesk::runner {

// The top-level window that hosts the UI engine's view. It becomes visible
// at the engine's first frame.
class EngineWindow : public Win32Window {
public:
    EngineWindow(Embedding &embedding, EngineProject project);
    ~EngineWindow() override;

protected:
    bool onCreate() override;
    void onDestroy() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    unsigned monitorDpi(HMONITOR monitor) override;

private:
    void registerPlugins();

    Embedding &m_embedding;
    EngineProject m_project;
    std::unique_ptr<ViewController> m_controller;
};

} // namespace vesk::runner
