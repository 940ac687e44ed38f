#include "state/saved_connections.h"

#include "protocol/vesk_exception.h"
#include "state/preferences.h"

namespace vesk {

namespace {
const QString key = QStringLiteral("connections");
}

json::bj::object SavedConnection::toJson() const {
    json::bj::object o;
    o["host"] = json::fromQString(host);
    o["port"] = port;
    o["user"] = json::fromQString(user);
    o["tls"] = tls;
    return o;
}

SavedConnection SavedConnection::fromJson(const json::bj::value &value) {
    const auto *o = value.if_object();
    if (!o)
        throw VeskException(QStringLiteral("A saved connection is not an object."));
    const auto *host = o->if_contains("host");
    const auto *port = o->if_contains("port");
    const auto *user = o->if_contains("user");
    if (!host || !host->is_string() || !port || !port->is_int64() || !user || !user->is_string())
        throw VeskException(QStringLiteral("A saved connection lacks its host, port or user."));
    const auto *tls = o->if_contains("tls");
    SavedConnection c;
    c.host = json::toQString(host->get_string());
    c.port = int(port->get_int64());
    c.user = json::toQString(user->get_string());
    c.tls = tls && tls->is_bool() && tls->get_bool();
    return c;
}

QList<SavedConnection> SavedConnections::load() {
    try {
        auto settings = Preferences::open();
        if (settings->status() != QSettings::NoError)
            return {};
        const QStringList stored = settings->value(key).toStringList();
        QList<SavedConnection> list;
        list.reserve(stored.size());
        for (const QString &text : stored)
            list.append(SavedConnection::fromJson(json::parse(text.toUtf8())));
        return list;
    } catch (const std::exception &) {
        // A damaged value hides the whole list until the next write replaces it.
        return {};
    }
}

void SavedConnections::write(const QList<SavedConnection> &list) {
    try {
        QStringList stored;
        for (const auto &c : list)
            stored << QString::fromUtf8(json::encode(c.toJson()));
        auto settings = Preferences::open();
        settings->setValue(key, stored);
        Preferences::commit(*settings);
    } catch (const std::exception &) {
    }
}

void SavedConnections::remember(const SavedConnection &connection) {
    QList<SavedConnection> list = load();
    list.removeOne(connection);
    list.prepend(connection);
    if (list.size() > maxEntries)
        list.resize(maxEntries);
    write(list);
}

void SavedConnections::forget(const SavedConnection &connection) {
    QList<SavedConnection> list = load();
    list.removeOne(connection);
    write(list);
}

} // namespace vesk
