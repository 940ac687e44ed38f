#pragma once

// The query views' states on sessions of an in-process development server
// with the sample data, and a session on a scripted peer for the cases where
// the exact requests matter.

#include "devserver/demo_data.h"
#include "protocol/wait_for.h"
#include "screens/query/query_screen_state.h"
#include "screens/server_fixture.h"
#include "screens/vesk_studio_app_state.h"
#include "support/loaded_session.h"
#include "support/scripted_peer.h"

#include <QTest>

#include <memory>

namespace vesk::test {

using namespace std::chrono_literals;

// A session whose client talks to the peer, never loaded: a viewer in the
// default workspace as far as it knows.
inline std::unique_ptr<Session> sessionOnPeer(ScriptedPeer &peer) {
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, peer.port());
    if (!socket->waitForConnected(5000) || !peer.waitForConnection())
        qFatal("the scripted peer saw no connection");
    return std::make_unique<Session>(std::make_unique<VeskClient>(socket), "127.0.0.1", peer.port(),
                                     SessionTimings{1h, 50ms});
}

// The JSON call of a request, as an object.
inline json::bj::object callOf(const Request &request) {
    return json::parseObject(request.payload);
}

inline QString textOf(const json::bj::value &value) {
    return QString::fromStdString(json::bj::serialize(value));
}

// The keys of the results, in order.
inline QStringList keysOf(const QueryResultModel &model) {
    QStringList keys;
    for (const query::ResultRow &row : model.rows())
        keys << row.key;
    return keys;
}

} // namespace vesk::test
