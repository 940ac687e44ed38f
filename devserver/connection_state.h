#pragma once

#include <QString>

#include <optional>
#include <string>

namespace devserver {

// What the server knows of one connection between its requests.
struct ConnectionState {
    QString peer;        // "address:port", for the log
    QString peerAddress; // for the record of failed logins
    bool loopback = false;
    bool tls = false;

    std::string user; // empty: nobody signed in yet
    std::optional<std::string> workspace;
    std::optional<std::string> subscription; // the key pattern after "subscribe"

    // What the connection does once the current reply is built (debug commands).
    enum class After { Continue, StopAnswering, Drop };
    After after = After::Continue;

    quint64 requests = 0;
};

} // namespace devserver
