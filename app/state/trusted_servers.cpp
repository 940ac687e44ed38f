#include "state/trusted_servers.h"

#include "state/preferences.h"

namespace vesk {

namespace {
const QString key = QStringLiteral("trusted_servers");
}

QString TrustedServers::entryName(const QString &host, int port) {
    return QStringLiteral("%1:%2").arg(host.trimmed()).arg(port);
}

json::bj::object TrustedServers::_all() {
    try {
        auto settings = Preferences::open();
        const QVariant stored = settings->value(key);
        if (!stored.isValid())
            return {};
        json::bj::value parsed = json::parse(stored.toString().toUtf8());
        if (!parsed.is_object())
            return {};
        json::bj::object all;
        for (const auto &member : parsed.get_object()) {
            if (!member.value().is_string())
                return {};
            all[member.key()] = member.value();
        }
        return all;
    } catch (const std::exception &) {
        return {};
    }
}

void TrustedServers::write(const json::bj::object &all) {
    try {
        auto settings = Preferences::open();
        settings->setValue(key, QString::fromUtf8(json::encode(all)));
        Preferences::commit(*settings);
    } catch (const std::exception &) {
    }
}

std::optional<QString> TrustedServers::fingerprintOf(const QString &host, int port) {
    const json::bj::object all = _all();
    const QByteArray name = entryName(host, port).toUtf8();
    if (const auto *v = all.if_contains(json::bj::string_view(name.constData(), size_t(name.size()))))
        return json::toQString(v->get_string());
    return std::nullopt;
}

void TrustedServers::trust(const QString &host, int port, const QString &fingerprint) {
    json::bj::object all = _all();
    const QByteArray name = entryName(host, port).toUtf8();
    all[json::bj::string_view(name.constData(), size_t(name.size()))] = json::fromQString(fingerprint);
    write(all);
}

void TrustedServers::forget(const QString &host, int port) {
    json::bj::object all = _all();
    const QByteArray name = entryName(host, port).toUtf8();
    all.erase(json::bj::string_view(name.constData(), size_t(name.size())));
    write(all);
}

} // namespace vesk
