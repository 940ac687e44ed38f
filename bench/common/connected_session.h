#pragma once

#include "protocol/wait_for.h"
#include "screens/vesk_studio_app_state.h"
#include "state/session.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <memory>

namespace vesk::bench {

// A session with the built-in account of a local development server, as the
// connect screen makes it; health checks are spaced out so that they never
// fall inside a measured round. Prints why and returns null when it fails.
inline std::unique_ptr<Session> connectedSession(quint16 port) {
    using namespace std::chrono_literals;
    try {
        ConnectRequest request{"127.0.0.1", port, "vesk", {}, false, {}};
        return vesk::waitFor(
            VeskStudioAppState::connectToServer(request, SessionTimings{1h, 250ms}));
    } catch (const VeskException &e) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(e.message()));
        return nullptr;
    }
}

} // namespace vesk::bench
