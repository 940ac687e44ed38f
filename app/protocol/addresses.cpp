/*
 * Turns host and port into labels and compares certificate fingerprints, working on strings alone
 * with no name lookups.
 */
#include "protocol/addresses.h"

#include <QCryptographicHash>

namespace vesk {

bool isLocalHost(const QString &host) {
    const QString h = host.trimmed().toLower();
    return h == u"localhost" || h == u"::1" || h == u"[::1]" || h.startsWith(u"127.");
}

QString certificateFingerprint(const QByteArray &der) {
    return QString::fromLatin1(
        QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

bool sameFingerprint(const QString &computed, const QString &stored) {
    auto normal = [](const QString &s) { return QString(s).remove(u':').toLower().trimmed(); };
    const QString a = normal(computed);
    // Without colons, a SHA-256 fingerprint is 64 hex digits, so a computed value of any other
    // length never matches.
    return a.size() == 64 && a == normal(stored);
}

QString serverLabel(const QString &host, int port) {
    return host + u':' + QString::number(port);
}

} // namespace vesk
