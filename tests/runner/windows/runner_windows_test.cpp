// The Windows runner's Win32 layer on Windows (or Wine): the window it makes
// at each DPI, hidden until the first frame, the engine's view as its child,
// failures that show nothing and end with 1, the message loop that ends with
// 0 when the window closes, the command line, and the executable's resources
// (this test carries the program's own resource script).
//
// Run as: runner_windows_test.exe first "two words" Grüße
// (the command-line check expects exactly these arguments).

#include "command_line.h"
#include "engine_window.h"
#include "scripted_embedding.h"
#include "studio.h"
#include "vesk_version.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace vesk::runner;
using namespace vesk::runner::test;

namespace {

// failures and checks are shared by every case; wmain reports both and derives the exit code from
// failures alone.
int failures = 0;
int checks = 0;
// Set by runCase, so each failure message names the case it belongs to.
std::string currentCase;

// A failure is printed and counted but does not stop the case, so one run reports every failed
// check.
void expect(bool holds, const char *what, int line) {
    ++checks;
    if (holds)
        return;
    ++failures;
    std::printf("FAIL %s: %s (line %d)\n", currentCase.c_str(), what, line);
}
// The condition's own text and the caller's line number become the failure message.
#define EXPECT(condition) expect((condition), #condition, __LINE__)

// Compares the failure count before and after the body to decide the case's verdict. "ok  " is
// padded to the width of "FAIL" so that case names line up.
void runCase(const std::string &name, const std::function<void()> &body) {
    currentCase = name;
    const int before = failures;
    body();
    std::printf("%s %s\n", failures == before ? "ok  " : "FAIL", name.c_str());
}

// An engine window the test can look into.
class ProbedWindow : public EngineWindow {
public:
    using EngineWindow::EngineWindow;
    using EngineWindow::handleMessage;
};

// The rectangle covers the whole window, frame included, in screen coordinates; if GetWindowRect
// fails it stays all zeros.
RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool sameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs the message loop until `done` holds or a few seconds passed.
bool pumpUntil(const std::function<bool()> &done) {
    // A 5000 ms deadline on the 64-bit tick count, which does not wrap.
    const ULONGLONG end = GetTickCount64() + 5000;
    while (!done() && GetTickCount64() < end) {
        MSG message;
        // Dispatching pending messages is what runs the scripted controller's timer procedure, so
        // frames are delivered only while this loop pumps.
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            // With the queue empty, it waits up to 20 ms for new input instead of spinning.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    // Tests the condition once more, so the result says whether it holds rather than whether time
    // ran out.
    return done();
}

std::wstring versionString(const std::vector<char> &block, const wchar_t *name) {
    // The string block is looked up under the same language and code page that the Translation
    // check further down expects.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return L"<missing>";
    return std::wstring(static_cast<const wchar_t *>(value));
}

// Each char becomes exactly one wchar_t unit.
std::wstring widen(const char *text) {
    return std::wstring(text, text + std::strlen(text));
}

// The icon group as stored in the resources: a directory of images.
#pragma pack(push, 2)
struct GroupIconEntry {
    // With packing set to 2 above, each entry is 14 bytes with no padding before id, matching the
    // stored directory. A width of 0 stands for 256, because a byte cannot hold 256.
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD size;
    // The resource id of the RT_ICON image this entry describes.
    WORD id;
};
#pragma pack(pop)

// Uses the same scaling as the logic test, but a RECT stores right and bottom edges, so each
// expected rectangle is origin plus size: at 120 dpi, 12+1700 and 12+1050.
void windowOpensAtTheMonitorsScale() {
    struct Row {
        const char *name;
        unsigned dpi;
        RECT expected;
    };
    const Row rows[] = {
        {"96 dpi", 96, {10, 10, 10 + 1360, 10 + 840}},
        {"120 dpi", 120, {12, 12, 12 + 1700, 12 + 1050}},
        {"144 dpi", 144, {15, 15, 15 + 2040, 15 + 1260}},
        {"192 dpi", 192, {20, 20, 20 + 2720, 20 + 1680}},
    };
    for (const Row &row : rows) {
        runCase(std::string("window opens at the monitor's scale, ") + row.name, [&] {
            EmbeddingScript script;
            // The scripted embedding reports this value from dpiForMonitor, and the window scales
            // itself by it.
            script.dpi = row.dpi;
            ScriptedEmbedding embedding(script);
            ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
            EXPECT(window.create(windowTitle, windowOrigin, windowSize));
            EXPECT(sameRect(windowRect(window.handle()), row.expected));
            wchar_t title[64] = {};
            GetWindowTextW(window.handle(), title, 64);
            EXPECT(std::wstring(title) == L"Vesk Studio");
            const LONG_PTR style = GetWindowLongPtrW(window.handle(), GWL_STYLE);
            // Every bit of the overlapped-window style must be present, not just some of them.
            EXPECT((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW);
            // The extended style may be empty or hold only WS_EX_WINDOWEDGE; no other bit is
            // accepted.
            EXPECT(GetWindowLongPtrW(window.handle(), GWL_EXSTYLE) == 0 ||
                   (GetWindowLongPtrW(window.handle(), GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE) == 0);
        });
    }
}

void hiddenUntilTheFirstFrame() {
    runCase("window is hidden until the engine's first frame, then shown", [] {
        ScriptedEmbedding embedding(EmbeddingScript{});
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        EXPECT(!window.visibleToUser());
        // create asks for exactly one redraw. The scripted frame then arrives from a 1 ms timer,
        // which fires only while messages are pumped, so the window is still hidden at this point.
        EXPECT(embedding.record().redraws == 1);
        EXPECT(pumpUntil([&] { return embedding.record().framesDelivered == 1; }));
        // Visible only after the callback, never before it, so the frame callback is what shows
        // the window.
        EXPECT(!embedding.record().visibleBeforeFrameCallback);
        EXPECT(embedding.record().visibleAfterFrameCallback);
        EXPECT(window.visibleToUser());
    });
}

void viewFillsTheWindow() {
    runCase("the engine's view becomes the child filling the client area", [] {
        ScriptedEmbedding embedding(EmbeddingScript{});
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        // The scripted view is made as a parentless popup, so having a parent and WS_CHILD proves
        // the window adopted it.
        const HWND view = static_cast<HWND>(embedding.lastController()->viewWindow());
        EXPECT(GetParent(view) == window.handle());
        EXPECT((GetWindowLongPtrW(view, GWL_STYLE) & WS_CHILD) != 0);
        const RECT client = window.clientArea();
        // The size passed to createViewController must already equal the client area.
        EXPECT(embedding.record().viewWidth == client.right - client.left);
        EXPECT(embedding.record().viewHeight == client.bottom - client.top);
        RECT viewRect{};
        GetClientRect(view, &viewRect);
        EXPECT(sameRect(viewRect, client));

        // Resized, the view follows.
        SetWindowPos(window.handle(), nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
        // SetWindowPos on a window of this thread resizes it synchronously, so the view must
        // already match without any pumping. The next check makes sure the size actually shrank,
        // so a view that never changed could not pass.
        const RECT resized = window.clientArea();
        GetClientRect(view, &viewRect);
        EXPECT(sameRect(viewRect, resized));
        EXPECT(resized.right < client.right);
    });
}

void dpiChangeTakesTheSuggestedRectangle() {
    runCase("a DPI change moves the window to the rectangle the system suggests", [] {
        ScriptedEmbedding embedding(EmbeddingScript{});
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        // The suggested rectangle has the 144 dpi size at a new origin; the window must take it
        // exactly and answer 0.
        RECT suggested{40, 30, 40 + 2040, 30 + 1260};
        const LRESULT result = SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                                            reinterpret_cast<LPARAM>(&suggested));
        EXPECT(result == 0);
        EXPECT(sameRect(windowRect(window.handle()), suggested));
    });
}

void engineSeesMessagesFirst() {
    runCase("the engine is offered the window's messages first", [] {
        EmbeddingScript script;
        // The engine claims WM_APP+7 and answers 4242; getting 4242 back from SendMessage shows
        // the engine is asked before the window handles the message itself.
        script.claimedMessage = WM_APP + 7;
        script.claimedResult = 4242;
        ScriptedEmbedding embedding(script);
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        EXPECT(SendMessageW(window.handle(), WM_APP + 7, 0, 0) == 4242);
        // Unclaimed, WM_FONTCHANGE is handled by the window: it answers 0 and asks the engine to
        // reload system fonts exactly once.
        EXPECT(SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0) == 0);
        EXPECT(embedding.record().fontReloads == 1);
        EXPECT(SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0) == 0);
    });
}

void pluginAndProject() {
    runCase("the file dialog plug-in is registered and the project points into data", [] {
        ScriptedEmbedding embedding(EmbeddingScript{});
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"C:\\Vesk\\data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        // Exactly one plug-in, the file dialog, is registered. The project's paths are the data
        // folder plus icudtl.dat and app.so.
        EXPECT(embedding.record().plugins == std::vector<std::string>{fileDialogPluginName});
        EXPECT(embedding.record().project.icuDataPath == L"C:\\Vesk\\data\\icudtl.dat");
        EXPECT(embedding.record().project.applicationModulePath == L"C:\\Vesk\\data\\app.so");
    });
}

void failuresShowNothing() {
    struct Row {
        const char *name;
        bool engine;
        bool view;
    };
    // The view is made in the first row but not the engine; hasView needs both, so both rows fail
    // create.
    const Row rows[] = {{"no engine", false, true}, {"no view", true, false}};
    for (const Row &row : rows) {
        runCase(std::string("create fails and shows nothing with ") + row.name, [&] {
            EmbeddingScript script;
            script.makesEngine = row.engine;
            script.makesView = row.view;
            ScriptedEmbedding embedding(script);
            {
                // The window lives in an inner scope, so it is destroyed before the check below:
                // every controller that was made must also have been destroyed.
                ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
                EXPECT(!window.create(windowTitle, windowOrigin, windowSize));
                EXPECT(!window.visibleToUser());
                EXPECT(!window.handle() || !IsWindowVisible(window.handle()));
            }
            EXPECT(embedding.record().controllersDestroyed == embedding.record().controllersMade);
        });
        runCase(std::string("the program ends with 1 and no window with ") + row.name, [&] {
            EmbeddingScript script;
            script.makesEngine = row.engine;
            script.makesView = row.view;
            ScriptedEmbedding embedding(script);
            // runStudio ends with 1, no frame is ever delivered, and the one controller it made is
            // destroyed.
            EXPECT(runStudio(embedding) == 1);
            EXPECT(embedding.record().framesDelivered == 0);
            EXPECT(embedding.record().controllersDestroyed == 1);
        });
    }
}

void programRunsUntilTheWindowCloses() {
    runCase("the program shows its window at the first frame and ends with 0 when closed", [] {
        EmbeddingScript script;
        // The scripted controller posts WM_CLOSE right after the frame callback, and runStudio's
        // loop must then end with 0.
        script.closeAtFirstFrame = true;
        ScriptedEmbedding embedding(script);
        EXPECT(runStudio(embedding) == 0);
        EXPECT(embedding.record().framesDelivered == 1);
        EXPECT(!embedding.record().visibleBeforeFrameCallback);
        EXPECT(embedding.record().visibleAfterFrameCallback);
        EXPECT(embedding.record().controllersMade == 1);
        EXPECT(embedding.record().controllersDestroyed == 1);
        // The top-level window recorded at the frame must be gone by the time runStudio returns.
        EXPECT(!IsWindow(embedding.record().topLevel));
        // The project lies beside the executable.
        const std::wstring data = executableFolder() + L"\\data";
        // The project path is built from the executable's folder, not from the working directory.
        EXPECT(embedding.record().project.icuDataPath == data + L"\\icudtl.dat");
        // Started from a console (or none): no console of its own was opened.
        EXPECT(embedding.record().outputResyncs == 0);
    });
    // Runs after the previous case in the same process, so create must still succeed once
    // runStudio's window has been destroyed.
    runCase("a second window after the first was closed opens as the first did", [] {
        ScriptedEmbedding embedding(EmbeddingScript{});
        ProbedWindow window(embedding, EngineProject::fromDataFolder(L"data"));
        EXPECT(window.create(windowTitle, windowOrigin, windowSize));
        EXPECT(window.handle() != nullptr);
    });
}

void commandLineArrivesAsUtf8() {
    runCase("the command line after the program reaches the engine in UTF-8", [] {
        // The quoted "two words" arrives as a single argument; the header names the exact command
        // line this needs.
        const std::vector<std::string> expected{"first", "two words",
                                                "Gr\xc3\xbc\xc3\x9f"
                                                "e"};
        EXPECT(commandLineArguments() == expected);
    });
}

void resourcesOfTheExecutable() {
    runCase("the version block carries the program's names and its one version", [] {
        wchar_t path[MAX_PATH] = {};
        // The running executable itself carries the resource script, so its own version block is
        // what is read.
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        DWORD ignored = 0;
        // A size of 0 means the executable has no version resource at all.
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        EXPECT(size > 0);
        std::vector<char> block(size);
        EXPECT(GetFileVersionInfoW(path, 0, size, block.data()));
        EXPECT(versionString(block, L"FileDescription") == L"Vesk Studio");
        EXPECT(versionString(block, L"ProductName") == L"Vesk Studio");
        EXPECT(versionString(block, L"InternalName") == L"vesk_studio");
        EXPECT(versionString(block, L"OriginalFilename") == L"vesk_studio.exe");
        EXPECT(versionString(block, L"FileVersion") == widen(VESK_VERSION_TEXT));
        EXPECT(versionString(block, L"ProductVersion") == widen(VESK_VERSION_TEXT));
        EXPECT(versionString(block, L"CompanyName") == L"Vesk");
        EXPECT(versionString(block, L"LegalCopyright").find(L"Vesk") != std::wstring::npos);
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        // The root path "\\" yields the fixed, numeric part of the version resource.
        EXPECT(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        if (fixed) {
            EXPECT(fixed->dwFileVersionMS ==
                   DWORD((VESK_VERSION_MAJOR << 16) | VESK_VERSION_MINOR));
            EXPECT(fixed->dwFileVersionLS ==
                   DWORD((VESK_VERSION_PATCH << 16) | VESK_VERSION_BUILD));
        }
        struct Translation {
            WORD language;
            WORD codePage;
        } *translation = nullptr;
        // The translation entry must name the same language and code page as the "040904E4" string
        // block that versionString reads.
        EXPECT(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                              reinterpret_cast<void **>(&translation), &length));
        if (translation) {
            EXPECT(translation->language == 0x0409);
            EXPECT(translation->codePage == 0x04E4);
        }
    });
    runCase("icon group 101 holds 32-bit images of every size", [] {
        const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
        EXPECT(found != nullptr);
        if (!found)
            return;
        // A group directory starts with three WORDs (reserved, type, count), so the count is at
        // byte offset 4 and the entries begin at offset 6.
        const auto *group = static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found)));
        const WORD count = *reinterpret_cast<const WORD *>(group + 4);
        EXPECT(count == 7);
        std::vector<int> sides;
        for (WORD i = 0; i < count; ++i) {
            const auto *entry = reinterpret_cast<const GroupIconEntry *>(group + 6) + i;
            sides.push_back(entry->width == 0 ? 256 : entry->width);
            EXPECT(entry->bitsPerPixel == 32);
            // Each entry's id must resolve to an actual RT_ICON image in the executable.
            EXPECT(FindResourceW(nullptr, MAKEINTRESOURCEW(entry->id), RT_ICON) != nullptr);
        }
        // The sizes must appear in this exact order, with 256 read from a stored width of 0.
        EXPECT((sides == std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
        EXPECT(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101)) != nullptr);
    });
    runCase("the manifest runs as invoker, per-monitor aware, for Windows 10", [] {
        const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
        EXPECT(found != nullptr);
        if (!found)
            return;
        const auto *text = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
        // The text is taken by the resource's size rather than by a terminator.
        const std::string manifest(text, SizeofResource(nullptr, found));
        EXPECT(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
        EXPECT(manifest.find(">PerMonitorV2<") != std::string::npos);
        // The supported-OS identifier that this case's name ties to Windows 10.
        EXPECT(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    });
}

} // namespace

// The cases run in this fixed order in one process, and one of them depends on running after
// another. The exit code is 1 if any check failed, 0 otherwise.
int wmain() {
    windowOpensAtTheMonitorsScale();
    hiddenUntilTheFirstFrame();
    viewFillsTheWindow();
    dpiChangeTakesTheSuggestedRectangle();
    engineSeesMessagesFirst();
    pluginAndProject();
    failuresShowNothing();
    programRunsUntilTheWindowCloses();
    commandLineArrivesAsUtf8();
    resourcesOfTheExecutable();
    if (failures)
        std::printf("runner_windows_test: %d of %d checks failed\n", failures, checks);
    else
        std::printf("runner_windows_test: every check holds\n");
    return failures ? 1 : 0;
}
