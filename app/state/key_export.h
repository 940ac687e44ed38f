#pragma once

#include "protocol/vesk_client.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vesk {

// Writes every key of the current workspace that matches a pattern as JSON
// Lines: one object a key with "key", "type", "value" and, when the key
// expires, "ttl" (whole seconds left, at least 1 so that it never reads as
// "never expires"), in the order of the server's answers.
//
// A scan answers at most 1,000 keys and says when it cut. A cut scan is split
// by prefix, one more character at a time over the characters that occur, so
// every key is written exactly once and the memory held stays bounded by one
// scan and the calls in flight, however large the workspace. Keys whose name
// a prefix cannot single out (the next character is itself a wildcard) are
// counted as unreachable rather than silently left out.

struct ExportOutcome {
    qint64 exported = 0;
    // Keys the scans counted that no narrower scan reached.
    qint64 unreachable = 0;
    bool cancelled = false;
};

struct ExportHooks {
    // One JSON line, its line feed included.
    std::function<void(const QByteArray &line)> write;
    // After every key written.
    std::function<void(qint64 exported)> progress;
    // Asked between keys; true stops the export there.
    std::function<bool()> cancelled;
};

// The client must stay open for the whole export; if it closes, the export
// fails with the connection's message. A refused call fails it too.
QCoro::Task<ExportOutcome> exportKeys(VeskClient *client, QString pattern, ExportHooks hooks);

// The scans the export makes answer at most this many keys each.
inline constexpr int exportScanLimit = 1000;

} // namespace vesk
