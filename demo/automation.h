#pragma once

#include <QString>

#include <functional>
#include <optional>

class QQuickWindow;

namespace vesk::automation {

// Running the program without a person in front of it: the demo on a machine
// without a display, the screenshot tour and the start-up benchmark. They
// drive the real views, through the same state objects the buttons use.

// Waits, running the event loop, until `done` holds or `timeoutMs` passed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
// Lets animations run to their end (the longest entrance takes under a
// second) and a fresh frame be rendered.
void settle(QQuickWindow *window, int ms = 700);

// Presses Connect on the connect screen with whatever the form holds (the
// defaults: localhost, 2911, vesk), the port replaced by `port` when given,
// and waits for the outcome. Returns the empty text on success, otherwise the
// failure the form shows.
QString connectWithForm(QQuickWindow *window, std::optional<quint16> port = std::nullopt,
                        int timeoutMs = 15000);

// Saves what the window shows as a PNG.
bool saveScreenshot(QQuickWindow *window, const QString &path);

// The resident memory of this process in KiB, from /proc/self/status.
qint64 residentKiB();

// Connects with the form (to `port` when given), lets the screen settle and
// saves it as a PNG at `path`; says on standard error what failed. False when
// connecting or saving failed (the picture of the failure is saved all the
// same).
bool snapshotConnected(QQuickWindow *window, const QString &path, std::optional<quint16> port);

// Prints "vesk-probe first-frame-ns N" (the steady clock) at the window's
// first frame. Without a port it then prints "vesk-probe form-usable-ns N" at
// the first frame after which the connect form can take input, and quits;
// with a port it connects to it and prints "vesk-probe rss-kib N" once
// connected. Exit code 1 when connecting failed.
void probeStartup(QQuickWindow *window, std::optional<quint16> port);

} // namespace vesk::automation
