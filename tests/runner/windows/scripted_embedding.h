#pragma once

// A stand-in for the UI engine's embedding that does what a script says and
// records what the runner asked of it: an engine that can fail, a view window
// of its own, and a first frame that arrives from the message loop.

#include "embedding.h"
#include "win32_window.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk::runner::test {

struct EmbeddingScript {
    bool makesEngine = true;
    bool makesView = true;
    unsigned dpi = 96;
    // At the first frame, ask the window to close (as a user would).
    bool closeAtFirstFrame = false;
    // A message the engine claims for itself, answering `claimedResult`.
    unsigned claimedMessage = 0;
    std::intptr_t claimedResult = 0;
};

struct EmbeddingRecord {
    int controllersMade = 0;
    int controllersDestroyed = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    EngineProject project;
    std::vector<std::string> plugins;
    int redraws = 0;
    int fontReloads = 0;
    int framesDelivered = 0;
    int outputResyncs = 0;
    // Whether the top-level window was visible to the user when the frame
    // callback ran, and after it.
    HWND topLevel = nullptr;
    bool visibleBeforeFrameCallback = false;
    bool visibleAfterFrameCallback = false;
};

class ScriptedController : public ViewController {
public:
    ScriptedController(const EmbeddingScript &script, EmbeddingRecord &record, int width,
                       int height)
        : m_script(script), m_record(record) {
        ++m_record.controllersMade;
        m_record.viewWidth = width;
        m_record.viewHeight = height;
        if (m_script.makesView)
            // The engine makes its view as a window of its own, as Qt does.
            m_view = CreateWindowExW(0, L"STATIC", L"view", WS_POPUP, 0, 0, width, height, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~ScriptedController() override {
        ++m_record.controllersDestroyed;
        if (m_timer)
            KillTimer(nullptr, m_timer);
        if (current == this)
            current = nullptr;
        if (m_view && IsWindow(m_view))
            DestroyWindow(m_view);
    }

    bool hasEngine() const override { return m_script.makesEngine; }
    bool hasView() const override { return m_script.makesEngine && m_view; }
    NativeWindow viewWindow() const override { return m_view; }
    bool registerPlugin(const char *name) override {
        m_record.plugins.emplace_back(name);
        return true;
    }
    void setNextFrameCallback(std::function<void()> callback) override {
        m_frameCallback = std::move(callback);
    }
    std::optional<std::intptr_t> handleTopLevelMessage(const WindowMessage &message) override {
        if (m_script.claimedMessage != 0 && message.message == m_script.claimedMessage)
            return m_script.claimedResult;
        return std::nullopt;
    }
    void reloadSystemFonts() override { ++m_record.fontReloads; }
    // The engine answers a redraw with a frame, later, from the message loop.
    void forceRedraw() override {
        ++m_record.redraws;
        current = this;
        m_timer = SetTimer(nullptr, 0, 1, &ScriptedController::frameReady);
    }

    // Delivers the frame now, as the engine's renderer would.
    void deliverFrame() {
        if (m_timer) {
            KillTimer(nullptr, m_timer);
            m_timer = 0;
        }
        if (!m_frameCallback)
            return;
        const HWND topLevel = GetAncestor(m_view, GA_ROOT);
        m_record.topLevel = topLevel;
        m_record.visibleBeforeFrameCallback = Win32Window::visibleToUser(topLevel);
        ++m_record.framesDelivered;
        const std::function<void()> callback = std::exchange(m_frameCallback, nullptr);
        callback();
        m_record.visibleAfterFrameCallback = Win32Window::visibleToUser(topLevel);
        if (m_script.closeAtFirstFrame)
            PostMessageW(topLevel, WM_CLOSE, 0, 0);
    }

private:
    static void CALLBACK frameReady(HWND, UINT, UINT_PTR, DWORD) {
        if (current)
            current->deliverFrame();
    }

    static ScriptedController *current;
    const EmbeddingScript m_script;
    EmbeddingRecord &m_record;
    HWND m_view = nullptr;
    UINT_PTR m_timer = 0;
    std::function<void()> m_frameCallback;
};

inline ScriptedController *ScriptedController::current = nullptr;

class ScriptedEmbedding : public Embedding {
public:
    explicit ScriptedEmbedding(EmbeddingScript script) : m_script(script) {}

    std::unique_ptr<ViewController> createViewController(int width, int height,
                                                         const EngineProject &project) override {
        m_record.project = project;
        auto controller = std::make_unique<ScriptedController>(m_script, m_record, width, height);
        m_last = controller.get();
        return controller;
    }
    unsigned dpiForMonitor(NativeMonitor) override { return m_script.dpi; }
    void resyncOutputStreams() override { ++m_record.outputResyncs; }

    const EmbeddingRecord &record() const { return m_record; }
    // The controller made last; valid while the window that owns it lives.
    ScriptedController *lastController() const { return m_last; }

private:
    EmbeddingScript m_script;
    EmbeddingRecord m_record;
    ScriptedController *m_last = nullptr;
};

} // namespace vesk::runner::test
