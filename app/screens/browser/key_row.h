#pragma once

#include "protocol/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vesk {

// One listed key, as a "scan" reply describes it.
struct KeyRow {
    QString key;
    QString kind;
    qint64 size = 0;
    // Seconds left when the reply was read; none for a key that never expires.
    std::optional<qint64> ttl;

    bool operator==(const KeyRow &) const = default;
};

// What a "scan" reply holds, read in full before anything is used.
struct ScanReply {
    QList<KeyRow> rows;
    qint64 total = 0;
    bool truncated = false;
};

// Reads a "scan" reply. A reply whose "keys" is not a list of objects with a
// text "key" and "type" is refused with a VeskException that says so.
ScanReply readScanReply(const json::bj::object &reply);

// Any JSON number truncated toward zero; none for anything else.
std::optional<qint64> wholeNumber(const json::bj::value *value);

// The pattern a filter text asks for: "*" for nothing, the text itself when
// it holds a wildcard, otherwise every key that contains it.
QString scanPattern(const QString &filter);

// The line under the list: how many keys it holds, or that there are more.
QString keyCountText(qsizetype rows, bool truncated);

} // namespace vesk
