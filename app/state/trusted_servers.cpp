#include "state/trusted_servers.h"

#include "protocol/addresses.h"
#include "state/preferences.h"

namespace vesk {

namespace {

const QString key = QStringLiteral("trusted_servers");

// What the store holds under the key: the map, or the fact that the value is
// there but could not be read (then the map is empty: no pins).
struct Stored {
    json::bj::object all;
    bool damaged = false;
};

Stored read(const QSettings &settings) {
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return {};
    try {
        const json::bj::value parsed = json::parse(value.toString().toUtf8());
        if (!parsed.is_object())
            return {{}, true};
        Stored stored;
        for (const auto &member : parsed.get_object()) {
            if (!member.value().is_string())
                return {{}, true};
            stored.all[member.key()] = member.value();
        }
        return stored;
    } catch (const std::exception &) {
        return {{}, true};
    }
}

json::bj::string_view viewOf(const QByteArray &utf8) {
    return json::bj::string_view(utf8.constData(), size_t(utf8.size()));
}

} // namespace

QString TrustedServers::entryName(const QString &host, int port) {
    return serverLabel(host.trimmed(), port);
}

json::bj::object TrustedServers::all() {
    try {
        return read(*Preferences::open()).all;
    } catch (const std::exception &) {
        return {};
    }
}

void TrustedServers::update(const std::function<void(json::bj::object &)> &change) {
    try {
        auto settings = Preferences::open();
        Stored stored = read(*settings);
        // What could not be read is kept beside the store before it is
        // replaced; when even that fails, the store stays as it is.
        if (stored.damaged && !Preferences::keepDamaged(*settings, key))
            return;
        if (!Preferences::readable(*settings))
            return;
        change(stored.all);
        settings->setValue(key, QString::fromUtf8(json::encode(stored.all)));
        Preferences::commit(*settings);
    } catch (const std::exception &) {
    }
}

std::optional<QString> TrustedServers::fingerprintOf(const QString &host, int port) {
    const json::bj::object pins = all();
    const QByteArray name = entryName(host, port).toUtf8();
    if (const auto *v = pins.if_contains(viewOf(name)))
        return json::toQString(v->get_string());
    return std::nullopt;
}

void TrustedServers::trust(const QString &host, int port, const QString &fingerprint) {
    const QByteArray name = entryName(host, port).toUtf8();
    update([&](json::bj::object &pins) { pins[viewOf(name)] = json::fromQString(fingerprint); });
}

void TrustedServers::forget(const QString &host, int port) {
    const QByteArray name = entryName(host, port).toUtf8();
    update([&](json::bj::object &pins) { pins.erase(viewOf(name)); });
}

} // namespace vesk
