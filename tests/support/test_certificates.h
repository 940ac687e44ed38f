#pragma once

// Self-signed certificates made at test time with the openssl command.

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

namespace vesk::test {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray certificatePem;
    QByteArray keyPem;
};

inline TestCertificate
makeTestCertificate(const QString &commonName = QStringLiteral("localhost")) {
    // The directory and both files are removed when dir leaves scope, after their bytes are read.
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
                   "/CN=" + commonName, "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    openssl.waitForFinished(30000);
    QFile c(cert), k(key);
    // When openssl writes no file, opening it fails and qFatal ends the whole test program with
    // openssl's error output.
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        qFatal("openssl could not make a test certificate: %s",
               openssl.readAllStandardError().constData());
    TestCertificate t;
    t.certificatePem = c.readAll();
    t.keyPem = k.readAll();
    t.certificate = QSslCertificate(t.certificatePem, QSsl::Pem);
    t.key = QSslKey(t.keyPem, QSsl::Ec, QSsl::Pem);
    return t;
}

} // namespace vesk::test
