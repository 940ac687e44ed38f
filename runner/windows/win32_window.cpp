/*
 * Creates and runs a top-level window. create registers the shared class on first use and places
 * the window in pixels scaled for the monitor nearest the origin. It passes `this` through
 * CreateWindowExW, so windowProcedure can store it in GWLP_USERDATA on WM_NCCREATE; later messages
 * reach handleMessage through that pointer, which WM_DESTROY clears. Two module-wide variables tie
 * class registration to the number of live objects. DWM cloaking lets a window be shown and render
 * while unseen, until show uncloaks it.
 */
#include "win32_window.h"

#include "resource_ids.h"

#include <dwmapi.h>

#include <string_view>

namespace vesk::runner {

namespace {

// visibleToUser(HWND) uses this name to recognise windows whose user data holds a Win32Window.
constexpr const wchar_t *windowClassName = L"VeskStudioWindow";

// Older SDK headers lack these attribute numbers.
constexpr DWORD immersiveDarkModeAttribute = 20;
// Both numbers are passed to DwmSetWindowAttribute as attribute identifiers.
constexpr DWORD cloakAttribute = 13;

// Live Win32Window objects, and whether the class is registered: the class
// is registered by the first window created and unregistered with the last.
int liveWindows = 0;
// The flag stays false when RegisterClassW fails, so the next create tries to register again.
bool classRegistered = false;

// Only the first successful call registers, so only its procedure is used; after a failure
// CreateWindowExW cannot find the class and create returns false.
void registerWindowClass(WNDPROC procedure) {
    if (classRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The icon is loaded from this executable's own resources.
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(applicationIconId));
    windowClass.lpszClassName = windowClassName;
    classRegistered = RegisterClassW(&windowClass) != 0;
}

void unregisterWindowClass() {
    if (!classRegistered)
        return;
    UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
    classRegistered = false;
}

// Scales the non-client area (title bar, borders) with the monitor's DPI
// on systems that need to be asked; newer ones do it for PerMonitorV2.
void enableNonClientDpiScaling(HWND window) {
    // The function is looked up by name, so a user32 without it only skips the call.
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    if (FARPROC found = GetProcAddress(user32, "EnableNonClientDpiScaling"))
        reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void *>(found))(window);
    FreeLibrary(user32);
}

} // namespace

// The count covers objects, not windows: an object counts from construction even before create.
Win32Window::Win32Window() {
    ++liveWindows;
}

Win32Window::~Win32Window() {
    // The count is lowered before destroy, so the last object's destroy sees zero and unregisters
    // the class.
    --liveWindows;
    destroy();
}

bool Win32Window::create(const std::wstring &title, LogicalPoint origin, LogicalSize size) {
    // Any earlier window of this object goes first, so create may be called again on the same
    // object.
    destroy();
    registerWindowClass(&Win32Window::windowProcedure);

    // The logical origin is used unscaled to pick the monitor. At 144 DPI (scale 1.5), origin
    // 10,10 and size 1360x840 become 15,15 and 2040x1260.
    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    const HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const PixelFrame frame = scaledFrame(origin, size, scaleForDpi(monitorDpi(monitor)));

    // m_window is set inside this call, during WM_NCCREATE, from the `this` passed as the creation
    // parameter; the returned handle is only checked.
    const HWND window = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                        frame.x, frame.y, frame.width, frame.height, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    // onCreate runs once the handle is stored, so a subclass can use handle() there; its false
    // becomes create's result.
    setDarkTitleBar();
    return onCreate();
}

void Win32Window::show() {
    if (!m_window)
        return;
    ShowWindow(m_window, SW_SHOWNORMAL);
    // ShowWindow comes before uncloaking, so a window opened with showCloaked appears already
    // drawn; for a window never cloaked, setCloaked does nothing.
    setCloaked(false);
}

bool Win32Window::showCloaked() {
    if (!m_window)
        return false;
    const BOOL on = TRUE;
    // When cloaking fails, the window is not shown at all and m_cloaked stays false.
    if (FAILED(DwmSetWindowAttribute(m_window, cloakAttribute, &on, sizeof on)))
        return false;
    m_cloaked = true;
    // SW_SHOWNOACTIVATE leaves the focus where it was while the window cannot be seen.
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    return true;
}

void Win32Window::setCloaked(bool cloaked) {
    // The DWM call is skipped when nothing changes, as in show on a window that was never cloaked.
    if (m_cloaked == cloaked)
        return;
    const BOOL value = cloaked ? TRUE : FALSE;
    DwmSetWindowAttribute(m_window, cloakAttribute, &value, sizeof value);
    m_cloaked = cloaked;
}

bool Win32Window::visibleToUser() const {
    // A window shown but cloaked counts as not visible.
    return m_window && IsWindowVisible(m_window) && !m_cloaked;
}

bool Win32Window::visibleToUser(HWND window) {
    // A class name longer than 63 units is cut by GetClassNameW and then fails the comparison.
    wchar_t className[64] = {};
    // The class check comes before the cast, so the user data read below is a Win32Window pointer,
    // or 0 after WM_DESTROY.
    if (!IsWindow(window) || !GetClassNameW(window, className, 64) ||
        std::wstring_view(className) != windowClassName)
        return false;
    const auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self && self->visibleToUser();
}

void Win32Window::destroy() {
    // onDestroy runs on every call, including one with no window and the nested one from
    // WM_DESTROY.
    onDestroy();
    if (m_window) {
        // WM_DESTROY arrives while DestroyWindow runs and finds the object.
        const HWND window = m_window;
        // m_window is cleared before DestroyWindow, so the destroy() that WM_DESTROY runs inside
        // it skips this branch and does not call DestroyWindow twice.
        m_window = nullptr;
        DestroyWindow(window);
    }
    // The class is unregistered only when no Win32Window object is left.
    if (liveWindows == 0)
        unregisterWindowClass();
}

void Win32Window::setChildContent(HWND content) {
    m_childContent = content;
    // The engine's view may have been made as a window of its own.
    const LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
    // WS_POPUP is removed and WS_CHILD added before SetParent, so the content becomes a real child
    // of this window.
    SetWindowLongPtrW(content, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD | WS_VISIBLE);
    SetParent(content, m_window);
    const RECT area = clientArea();
    // The content fills the client area from the start; WM_SIZE keeps it so afterwards.
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::clientArea() const {
    RECT area{};
    GetClientRect(m_window, &area);
    return area;
}

unsigned Win32Window::monitorDpi(HMONITOR monitor) {
    // Shcore.dll exists from Windows 8.1 on; the manifest asks for
    // Windows 10, but a missing library must not stop the program.
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    // 96 is the fallback when the library, the function or the call is missing or fails, which
    // gives a scale of 1.
    unsigned dpi = 96;
    if (shcore) {
        using GetDpiForMonitor = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        if (FARPROC found = GetProcAddress(shcore, "GetDpiForMonitor")) {
            UINT x = 0, y = 0;
            // 0 asks for the effective DPI; only the horizontal value is kept.
            constexpr int effectiveDpi = 0;
            if (SUCCEEDED(reinterpret_cast<GetDpiForMonitor>(reinterpret_cast<void *>(found))(
                    monitor, effectiveDpi, &x, &y)))
                dpi = x;
        }
        FreeLibrary(shcore);
    }
    return dpi;
}

void Win32Window::setDarkTitleBar() {
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(m_window, immersiveDarkModeAttribute, &dark, sizeof dark);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    // WM_NCCREATE arrives inside CreateWindowExW. Any message before it finds no pointer and goes
    // to DefWindowProcW below; every later one reaches handleMessage.
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->handleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // The object outlives its window; nothing may reach it through the
        // handle any more.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        destroy();
        // Only a window set up with setQuitOnClose ends the message loop when it closes.
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // lParam holds the rectangle the system suggests for the new DPI; taking it keeps the
        // window's logical size when it moves to another monitor.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // After every resize the child content is stretched to the new client area.
        if (m_childContent) {
            const RECT area = clientArea();
            MoveWindow(m_childContent, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        // Each activation sends the focus back to the content, rather than leaving it on the
        // frame.
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The dark attribute is set again whenever the system's colorization changes.
        setDarkTitleBar();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace vesk::runner
