#pragma once

#include "protocol/json.h"

#include <QString>

#include <optional>

namespace vesk {

// Fingerprints of the TLS servers the user chose to trust, by "{host}:{port}"
// (host trimmed, in the case it was typed), in the order first trusted.
class TrustedServers {
public:
    static std::optional<QString> fingerprintOf(const QString &host, int port);
    static void trust(const QString &host, int port, const QString &fingerprint);
    static void forget(const QString &host, int port);
    static json::bj::object _all();

private:
    static QString entryName(const QString &host, int port);
    static void write(const json::bj::object &all);
};

} // namespace vesk
