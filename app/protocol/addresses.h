#pragma once

#include <QByteArray>
#include <QString>

namespace vesk {

// Whether a host names this computer: "localhost", "::1", "[::1]" or any
// 127.x address, after trimming and lower-casing. Nothing is resolved.
bool isLocalHost(const QString &host);

// How a server is named in every message, label and pin: "{host}:{port}",
// the host as given. Built by concatenation, so a host that holds a "%"
// (a link-local address with its zone, "fe80::1%2") stays as it is.
QString serverLabel(const QString &host, int port);

// SHA-256 of a certificate in DER form, as 32 upper-case hex pairs joined by ":".
QString certificateFingerprint(const QByteArray &der);

// Compares a fingerprint just computed (first) with a stored one, ignoring
// colons, letter case and surrounding blanks. The first must be a whole
// SHA-256 fingerprint.
bool sameFingerprint(const QString &computed, const QString &stored);

} // namespace vesk
