#pragma once

#include "protocol/json.h"

#include <QString>

#include <optional>

namespace vesk {

// The figures of one "stats" answer as the server screen reads them. Numbers
// the server leaves out count as 0 where a default makes sense; the rest keep
// the text the server sent, or "-" when it sent nothing.
struct ServerStats {
    double uptimeSeconds = 0;
    QString keys = QStringLiteral("-");
    QString ttlKeys = QStringLiteral("-");
    QString indexes = QStringLiteral("-");
    double storageBytes = 0;
    double liveBytes = 0;
    double fragmentation = 0;
    double memoryBytes = 0;
    double rawValueBytes = 0;
    double storedValueBytes = 0;
    QString compressedRecords = QStringLiteral("-");
    QString compression = QStringLiteral("-");
    qint64 checksumErrors = 0;
    // Seconds since the epoch of the last integrity check, when there was one.
    std::optional<double> lastCheckAt;
    bool replica = false;
    QString replicas = QStringLiteral("-");
    QString replicationLag = QStringLiteral("-");
    QString master = QStringLiteral("-");
    QString linkStatus = QStringLiteral("-");
    QString startupMode;
    double startupMs = 0;
    qint64 clients = 0;
    QString path = QStringLiteral("-");

    // Reads an answer. A member of the wrong kind (text where a number
    // belongs) is refused with a VeskException naming it, so the screen keeps
    // its last good figures instead of showing nonsense.
    static ServerStats read(const json::bj::object &answer);
};

// A value in the plain text form the screen inserts into its texts: text as
// it is, whole numbers without a fraction, anything else as compact JSON.
QString plainText(const json::bj::value &value);

} // namespace vesk
