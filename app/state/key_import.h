#pragma once

#include "protocol/vesk_client.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vesk {

// Writes keys read from JSON Lines (as the export writes them) with "put",
// many calls in flight. Each key is one call, so it is either written whole
// or reported with its line number; a malformed line is reported and
// skipped, and with stopOnError the first report ends the import.

enum class ImportMode { Create, Update, Upsert };

// "create", "update" or "upsert"; none for any other word.
std::optional<ImportMode> importModeNamed(const QString &name);
QString nameOf(ImportMode mode);

struct ImportOutcome {
    qint64 written = 0;
    qint64 skipped = 0; // malformed lines
    qint64 failed = 0;  // keys the server refused
    bool cancelled = false;
    bool stopped = false; // stopOnError ended it early

    qint64 done() const { return written + skipped + failed; }
    // "120 written, 2 skipped, 1 failed."
    QString summary() const;
};

struct ImportHooks {
    // The next line without its line end; none at the end of the input.
    std::function<std::optional<QByteArray>()> nextLine;
    // One problem: the line's number (from 1) and what is wrong.
    std::function<void(qint64 line, const QString &message)> report;
    // After every line handled.
    std::function<void(const ImportOutcome &)> progress;
    // Asked between lines; true stops the import there.
    std::function<bool()> cancelled;
};

// The "put" call for one line of the file, or why the line cannot be one.
struct PutRequest {
    std::optional<json::bj::object> request;
    QString error;
};
PutRequest putRequestOf(QByteArrayView line, ImportMode mode);

// Fails with the connection's message if the connection ends; the keys
// answered until then are counted.
QCoro::Task<ImportOutcome> importKeys(VeskClient *client, ImportMode mode, bool stopOnError,
                                      ImportHooks hooks);

} // namespace vesk
