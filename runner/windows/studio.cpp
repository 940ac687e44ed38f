/*
 * Runs the program on Windows: prepares the console and COM, builds the engine project from the
 * executable's data folder and command line, and pumps messages while the window lives.
 */
#include "studio.h"

#include "command_line.h"
#include "console.h"
#include "engine_window.h"

#include <objbase.h>
#include <windows.h>

#include <utility>

namespace vesk::runner {

std::wstring executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L".";
        // A length equal to the buffer size means the path was truncated, so the buffer doubles
        // and the call repeats.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Both separators are accepted; a path without one yields the current folder.
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

int runStudio(Embedding &embedding) {
    prepareConsole(embedding);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::fromDataFolder(executableFolder() + L"\\data");
    project.arguments = commandLineArguments();

    int exitCode = 1;
    {
        EngineWindow window(embedding, std::move(project));
        if (window.create(windowTitle, windowOrigin, windowSize)) {
            window.setQuitOnClose(true);
            MSG message;
            // -1 is an error, not a message: the loop must not spin on it.
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = 0;
        }
    }
    // COM is uninitialized only when its initialization succeeded.
    if (SUCCEEDED(com))
        CoUninitialize();
    return exitCode;
}

} // namespace vesk::runner
