#pragma once

#include <QString>

#include <functional>

class QQuickWindow;

namespace vesk::automation {

// Hooks for running the program without a person in front of it: the demo on
// a machine without a display, the screenshot tour and the start-up
// benchmark. They drive the real views, through the same state objects the
// buttons use.

// Waits, running the event loop, until `done` holds or `timeoutMs` passed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
// Lets animations run to their end (the longest entrance takes under a
// second) and a fresh frame be rendered.
void settle(QQuickWindow *window, int ms = 700);

// Presses Connect on the connect screen with whatever the form holds (the
// defaults: localhost, 2911, vesk; VESK_STUDIO_CONNECT_PORT replaces the
// port) and waits for the outcome. Returns the
// empty text on success, otherwise the failure the form shows.
QString connectWithForm(QQuickWindow *window, int timeoutMs = 15000);

// Saves what the window shows as a PNG.
bool saveScreenshot(QQuickWindow *window, const QString &path);

// The resident memory of this process in KiB, from /proc/self/status.
qint64 residentKiB();

// Reads VESK_STUDIO_SNAPSHOT and VESK_STUDIO_PROBE from the environment and
// arranges what they ask for on the shown window:
//   VESK_STUDIO_SNAPSHOT=FILE  connect with the defaults, save FILE, quit
//                              (exit code 1 when connecting failed);
//   VESK_STUDIO_PROBE=frame    print the steady-clock time of the first frame
//                              and quit;
//   VESK_STUDIO_PROBE=connect  the same, then connect with the defaults and
//                              print the resident memory once connected.
// Returns whether one of them was set.
bool runFromEnvironment(QQuickWindow *window);

} // namespace vesk::automation
