#pragma once

#include <QByteArray>
#include <QString>

// A certificate and its private key, both PEM.
struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

// Makes a fresh self-signed certificate (EC P-256 key, SHA-256 signature,
// valid from a day ago for a year) for the common name, naming localhost,
// 127.0.0.1 and ::1 as its subject alternative names. Every call gives a new
// key, so two calls give two certificates with different fingerprints.
// Returns an empty pair when the TLS library fails.
PemPair makeSelfSignedCertificate(const QString &commonName);

// The SHA-256 fingerprint of a PEM certificate as 32 upper-case hex pairs
// joined by ":"; empty when the text holds no certificate.
QString certificateFingerprint(const QByteArray &certificatePem);
