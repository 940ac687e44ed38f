#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace devserver {
class ServerCore;
class TlsListener;
} // namespace devserver
class QTcpSocket;

// The VazaRI development server: one process, everything in memory, on the
// thread that creates it. Tests run it in process:
//
//     DevServer::Options options;
//     options.port = 0;                 // any free port
//     options.debugCommands = true;
//     DevServer server(options);
//     QVERIFY2(server.listen(), qPrintable(server.errorString()));
//     server.addAccount("ann", "secret", "editor");
//     ... connect to 127.0.0.1:server.port() ...
//
// It answers only while the thread's event loop runs (QSignalSpy::wait,
// QTRY_COMPARE, QCoro awaits), never inside a blocking waitFor* call.
class DevServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 2911; // 0: any free port
        // TLS: a PEM certificate and key, or a self-signed pair made at listen().
        QByteArray tlsCertificatePem;
        QByteArray tlsKeyPem;
        bool tlsSelfSigned = false;
        bool authRequired = false;
        QString version = QStringLiteral("2.1.0"); // the version reported
        QString replicaOf;                         // not empty: a read-only replica of this address
        bool demo = false;                         // load the sample data
        bool debugCommands = false;
    };

    explicit DevServer(QObject *parent = nullptr);
    explicit DevServer(const Options &options, QObject *parent = nullptr);
    ~DevServer() override;

    // Starts listening; false with errorString() on failure (port taken, bad
    // certificate or key, TLS unavailable).
    bool listen();
    QString errorString() const { return m_error; }
    QString host() const;
    quint16 port() const;
    bool isTls() const;
    // SHA-256 of the certificate's DER form: 32 upper-case hex pairs joined
    // by ":", empty without TLS.
    QString tlsFingerprint() const;
    // The certificate in use, PEM (for a client that wants to trust it).
    QByteArray tlsCertificatePem() const;

    // Creates an account, or for an existing one (the built-in "vesk"
    // included) sets its password and role. Role: "admin", "editor" or
    // "viewer". An empty password leaves the account without one.
    void addAccount(const QString &name, const QString &password, const QString &role);
    // Grants "read" or "write" on a scope ("*", a workspace, "project.*").
    void grantAccess(const QString &user, const QString &scope, const QString &access);
    void setDefaultWorkspace(const QString &user, const QString &workspace);
    // Creates a workspace; a "project.name" one creates its project too.
    void createWorkspace(const QString &name);
    int connectionCount() const;

signals:
    // One line per connection when it ends: peer, account, requests, how it ended.
    void logLine(const QString &line);

private:
    void accept(QTcpSocket *socket, bool tls);

    Options m_options;
    std::unique_ptr<devserver::ServerCore> m_core;
    devserver::TlsListener *m_listener = nullptr;
    QByteArray m_certificatePem;
    QString m_error;
};
