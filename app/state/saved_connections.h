#pragma once

#include "protocol/json.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vesk {

// A connection the program remembers (never with its password). Two are the
// same when their labels are: the tls flag is not part of the identity.
struct SavedConnection {
    QString host;
    int port = 0;
    QString user;
    bool tls = false;

    // "{user}@{host}:{port}", its parts taken as they are.
    QString label() const;
    bool operator==(const SavedConnection &other) const { return label() == other.label(); }

    json::bj::object toJson() const;
    // Throws VeskException when a member is missing or of the wrong type.
    static SavedConnection fromJson(const json::bj::value &value);
};

inline size_t qHash(const SavedConnection &c, size_t seed = 0) {
    return qHash(c.label(), seed);
}

// The recent connections, newest first, at most six. Storage problems are
// swallowed: an unreadable store is an empty list, a failed write changes
// nothing. A damaged value reads as an empty list; before the next write
// replaces it, a copy of it is kept beside the store (Preferences::keepDamaged).
class SavedConnections {
public:
    static constexpr int maxEntries = 6;

    static QList<SavedConnection> load();
    static void remember(const SavedConnection &connection);
    static void forget(const SavedConnection &connection);

private:
    // Reads the list, lets `change` edit it and writes it back.
    static void update(const std::function<void(QList<SavedConnection> &)> &change);
};

} // namespace vesk
