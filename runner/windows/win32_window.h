#pragma once

#include "window_metrics.h"

#include <windows.h>

#include <string>

namespace vesk::runner {

// A top-level window with its message handling. It is created hidden; the
// title bar is always dark.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window (hidden) at the origin and size, in logical units
    // scaled by the DPI of the monitor nearest to the origin. False when the
    // window cannot be created or onCreate fails.
    bool create(const std::wstring &title, LogicalPoint origin, LogicalSize size);
    // Shows the window to the user.
    void show();
    void destroy();

    // Makes `content` a child filling the client area and gives it the focus.
    void setChildContent(HWND content);
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    RECT clientArea() const;

    HWND handle() const { return m_window; }
    // Shown and not cloaked: what the user sees.
    bool visibleToUser() const;
    // The same for the Win32Window behind a window handle; false for any
    // other window.
    static bool visibleToUser(HWND window);

protected:
    virtual bool onCreate() { return true; }
    virtual void onDestroy() {}
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The DPI of a monitor; the system's unless a subclass knows better.
    virtual unsigned monitorDpi(HMONITOR monitor);

    // Lets the window draw while the user cannot see it yet: shown but
    // cloaked, so a view that only renders when shown produces its first
    // frame. False when the system cannot cloak windows.
    bool showCloaked();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    void setDarkTitleBar();
    void setCloaked(bool cloaked);

    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
    bool m_quitOnClose = false;
    bool m_cloaked = false;
};

} // namespace vesk::runner
