#pragma once

#include "protocol/json.h"

#include <QString>

#include <functional>
#include <optional>

namespace vesk {

namespace detail {
inline json::bj::object allTrustedServers();
}

// Fingerprints of the TLS servers the user chose to trust, by "{host}:{port}"
// (host trimmed, in the case it was typed), in the order first trusted. A
// damaged value means no pins; before the next write replaces it, a copy of
// it is kept beside the store.
class TrustedServers {
public:
    static std::optional<QString> fingerprintOf(const QString &host, int port);
    static void trust(const QString &host, int port, const QString &fingerprint);
    static void forget(const QString &host, int port);

private:
    friend json::bj::object detail::allTrustedServers();
    static json::bj::object all();
    static QString entryName(const QString &host, int port);
    // Reads the map, lets `change` edit it and writes it back.
    static void update(const std::function<void(json::bj::object &)> &change);
};

namespace detail {
// The whole map as the store holds it, for the store's own tests.
inline json::bj::object allTrustedServers() {
    return TrustedServers::all();
}
} // namespace detail

} // namespace vesk
