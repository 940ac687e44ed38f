#pragma once

#include "engine_project.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The runner's view of the UI engine's desktop embedding, by role. The
// runner (the Win32 window, the console, the command line) only calls these;
// qt_embedding.cpp carries them out with Qt Quick, and the runner's own test
// puts a scripted embedding in their place.

namespace vesk::runner {

// Windows handles and message values, without <windows.h> in this header.
using NativeWindow = void *;
using NativeMonitor = void *;
struct WindowMessage {
    NativeWindow window;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// One engine and the view it draws into; destroying the controller shuts the
// engine down.
class ViewController {
public:
    virtual ~ViewController() = default;

    // Whether the engine, and its view, could be made.
    virtual bool hasEngine() const = 0;
    virtual bool hasView() const = 0;
    // The view's native window, to be made a child of the runner's window.
    virtual NativeWindow viewWindow() const = 0;
    // Registers a plug-in under its name with the engine; false when the
    // engine has no registrar for it.
    virtual bool registerPlugin(const char *name) = 0;
    // Calls `callback` once, when the engine's next frame is ready.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    // Offers a message of the top-level window to the engine first; a result
    // means the engine handled it.
    virtual std::optional<std::intptr_t> handleTopLevelMessage(const WindowMessage &message) = 0;
    virtual void reloadSystemFonts() = 0;
    virtual void forceRedraw() = 0;
};

class Embedding {
public:
    virtual ~Embedding() = default;

    // Creates the engine from the project, then a view of this many pixels.
    // It reports its own failures; the result may lack an engine or a view.
    virtual std::unique_ptr<ViewController> createViewController(int width, int height,
                                                                 const EngineProject &project) = 0;
    // The DPI of a monitor, or 0 to leave the question to the system.
    virtual unsigned dpiForMonitor(NativeMonitor monitor) = 0;
    // After the standard streams were reopened on a new console.
    virtual void resyncOutputStreams() = 0;
};

// The name under which the native file-open dialog registers.
inline constexpr const char *fileDialogPluginName = "NativeFileDialog";

} // namespace vesk::runner
