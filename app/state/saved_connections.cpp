#include "state/saved_connections.h"

#include "protocol/addresses.h"
#include "protocol/vesk_exception.h"
#include "state/preferences.h"

namespace vesk {

namespace {

const QString key = QStringLiteral("connections");

// What the store holds under the key: the list, or the fact that the value
// is there but could not be read (then the list is empty).
struct Stored {
    QList<SavedConnection> list;
    bool damaged = false;
};

Stored read(const QSettings &settings) {
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return {};
    try {
        const QStringList texts = value.toStringList();
        Stored stored;
        stored.list.reserve(texts.size());
        for (const QString &text : texts)
            stored.list.append(SavedConnection::fromJson(json::parse(text.toUtf8())));
        return stored;
    } catch (const std::exception &) {
        // A damaged value hides the whole list.
        return {{}, true};
    }
}

} // namespace

QString SavedConnection::label() const {
    return user + u'@' + serverLabel(host, port);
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
    // An edited store may hold any number; a port is 1 to 65535, and anything
    // else would be cut to 16 bits and reach another port.
    if (port->get_int64() < 1 || port->get_int64() > 65535)
        throw VeskException(QStringLiteral("A saved connection has a port outside 1 to 65535."));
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
        return read(*Preferences::open()).list;
    } catch (const std::exception &) {
        return {};
    }
}

void SavedConnections::update(const std::function<void(QList<SavedConnection> &)> &change) {
    try {
        auto settings = Preferences::open();
        Stored stored = read(*settings);
        // What could not be read is kept beside the store before it is
        // replaced; when even that fails, the store stays as it is.
        if (stored.damaged && !Preferences::keepDamaged(*settings, key))
            return;
        if (!Preferences::readable(*settings))
            return;
        change(stored.list);
        QStringList texts;
        for (const auto &c : stored.list)
            texts << QString::fromUtf8(json::encode(c.toJson()));
        settings->setValue(key, texts);
        Preferences::commit(*settings);
    } catch (const std::exception &) {
    }
}

void SavedConnections::remember(const SavedConnection &connection) {
    update([&](QList<SavedConnection> &list) {
        list.removeOne(connection);
        list.prepend(connection);
        if (list.size() > maxEntries)
            list.resize(maxEntries);
    });
}

void SavedConnections::forget(const SavedConnection &connection) {
    update([&](QList<SavedConnection> &list) { list.removeOne(connection); });
}

} // namespace vesk
