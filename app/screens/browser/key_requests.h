#pragma once

#include "protocol/json.h"

#include <QString>

namespace vesk::keys {

// The JSON calls of the data screen, their members in the order they are
// sent.
json::bj::object scan(const QString &pattern, int limit = 1000);
json::bj::object get(const QString &key);
// Saves an edited value; the expiry stays as it is.
json::bj::object save(const QString &key, const QString &kind, json::bj::value value);
// Sets the expiry (0: never) and writes the stored value back unchanged.
json::bj::object expire(const QString &key, const json::bj::value &kind,
                        const json::bj::value &value, qint64 ttl);
json::bj::object create(const QString &key, const QString &kind, json::bj::value value, qint64 ttl);
json::bj::object remove(const QString &key);

// The shell command that renames a key.
QString renameCommand(const QString &from, const QString &to);
// Why the key cannot be renamed to that name by the command, or "" when it
// can.
QString renameProblem(const QString &from, const QString &to);

// Seconds typed into an expiry field: digits read as a whole number, 0 for
// nothing or anything unreadable.
qint64 secondsOf(const QString &text);

} // namespace vesk::keys
