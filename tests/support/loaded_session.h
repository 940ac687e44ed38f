#pragma once

// A session as the program makes one (through the root's connectToServer),
// loaded and with nothing in flight: the health check its first load starts
// has been answered, so a test's own requests are the only ones on the wire.

#include "protocol/wait_for.h"
#include "screens/vesk_studio_app_state.h"

#include <QTest>

#include <chrono>
#include <memory>

namespace vesk::test {

// The account's session on the server at 127.0.0.1:port, without TLS. The
// health timer is an hour away and changes are debounced for 50 ms, so only
// what the test does reaches the server.
inline std::unique_ptr<Session> sessionOn(quint16 port,
                                          const QString &user = QStringLiteral("vesk"),
                                          const QString &password = {}) {
    using namespace std::chrono_literals;
    ConnectRequest request{QStringLiteral("127.0.0.1"), port, user, password, false, {}};
    std::unique_ptr<Session> session =
        vesk::waitFor(VeskStudioAppState::connectToServer(request, SessionTimings{1h, 50ms}));
    if (!QTest::qWaitFor([&] { return session->client()->pendingCount() == 0; }, 5000))
        qFatal("the first health check was never answered");
    return session;
}

} // namespace vesk::test
