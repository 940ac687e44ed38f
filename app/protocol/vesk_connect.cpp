/*
 * Opens a connection to a server as a coroutine. It checks and normalises the inputs, opens a
 * plain or TLS socket and waits for it, settles the certificate against a pinned fingerprint or
 * the user's answer, then sends a hello call and, unless it can be skipped, a login call. The
 * socket signals drive a single Pending<bool> through lambdas tied to a local context object, so
 * they stop firing once the opening block ends. A failure while opening is kept in a shared
 * OpenFailure and turned into a VeskException message after the await. SocketPtr owns the socket
 * until it is handed to the new VeskClient.
 */
#include "protocol/addresses.h"
#include "protocol/vesk_client.h"

#include <QSslSocket>

namespace vesk {

namespace {

// What went wrong while the socket was being opened, kept until the opening
// coroutine can turn it into a message.
struct OpenFailure {
    // The socket's error code, used after the await to tell a timeout from other failures.
    QAbstractSocket::SocketError error;
    // The socket's errorString at the moment of failure, shown in parentheses in the message.
    QString reason;
    bool handshake; // the TCP connection stood; TLS failed on top of it
};

// Aborts the socket at once and leaves its destruction to the event loop through deleteLater, so a
// socket whose signal is still being delivered is not destroyed under it. A null pointer is
// ignored.
struct SocketDeleter {
    void operator()(QTcpSocket *socket) const {
        if (!socket)
            return;
        socket->abort();
        socket->deleteLater();
    }
};
using SocketPtr = std::unique_ptr<QTcpSocket, SocketDeleter>;

// Errors of the TLS layer itself. Any of them marks a failure as a handshake failure even when
// connected was never seen.
bool isHandshakeError(QAbstractSocket::SocketError error) {
    return error == QAbstractSocket::SslHandshakeFailedError ||
           error == QAbstractSocket::SslInternalError ||
           error == QAbstractSocket::SslInvalidUserDataError;
}

} // namespace

QCoro::Task<std::unique_ptr<VeskClient>> VeskClient::connect(QString host, int port, QString user,
                                                             QString password, bool tls,
                                                             std::optional<QString> pinned,
                                                             TrustQuestion askTrust) {
    // The parameters are taken by value, so trimming leaves the caller's strings as they were.
    host = host.trimmed();
    user = user.trimmed();
    // The default user matters later: together with an empty password it lets the login be
    // skipped.
    if (user.isEmpty())
        user = QStringLiteral("vesk");
    if (host.isEmpty())
        throw VeskException(QStringLiteral("Enter the address of the server."));
    // Only a local host may be reached without a password. For a remote host an empty password is
    // refused before any socket exists.
    if (!isLocalHost(host) && password.isEmpty())
        throw VeskException(
            QStringLiteral("A password is required to connect to a remote server."));
    const QString address = serverLabel(host, port);

    if (tls && !QSslSocket::supportsSsl())
        throw VeskException(
            QStringLiteral("Cannot open an encrypted connection to %1: the TLS library "
                           "(OpenSSL 3) could not be loaded on this computer. Install it, "
                           "or connect without encryption.")
                .arg(address));

    // One pointer type serves both kinds. From here on ssl is null for a plain connection, and it
    // is the test for TLS.
    SocketPtr socket(tls ? new QSslSocket : new QTcpSocket);
    auto *ssl = qobject_cast<QSslSocket *>(socket.get());
    // The host may be given in brackets, as an address with a port would be.
    QString connectHost = host;
    // For example "[::1]" becomes "::1" for connecting, while the bracketed host stays as given
    // for the TLS peer name and for messages.
    if (connectHost.startsWith(u'[') && connectHost.endsWith(u']'))
        connectHost = connectHost.sliced(1, connectHost.size() - 2);

    // seen holds the fingerprint offered during the handshake. handlerConsulted records whether
    // sslErrors fired. The lambdas capture both by reference, which holds because their
    // connections end with context inside this block.
    std::optional<QString> seen;
    bool handlerConsulted = false;
    {
        // Completed with true when the socket is open, or with false on the first error.
        Pending<bool> opened;
        // Shared so that the lambdas' copies and this block see the same values.
        auto failure = std::make_shared<std::optional<OpenFailure>>();
        auto tcpUp = std::make_shared<bool>(false);
        // Every connection below uses this context. Destroying it at the end of the block
        // disconnects them, so later socket signals no longer reach lambdas that refer to locals.
        QObject context;
        QObject::connect(socket.get(), &QAbstractSocket::connected, &context,
                         [tcpUp, opened, tls]() mutable {
                             *tcpUp = true;
                             // A plain socket is open once connected; a TLS socket waits for
                             // encrypted.
                             if (!tls)
                                 opened.completeLater(true);
                         });
        // Only the first error is recorded. With TLS on, the failure counts as a handshake failure
        // once TCP was up or when the error is a TLS one. For example, a refused connection has
        // tcpUp false and is reported as unreachable.
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &context,
                         [failure, tcpUp, opened, s = socket.get(),
                          tls](QAbstractSocket::SocketError error) mutable {
                             if (opened.isDone())
                                 return;
                             *failure = OpenFailure{error, s->errorString(),
                                                    tls && (*tcpUp || isHandshakeError(error))};
                             opened.completeLater(false);
                         });
        if (ssl) {
            QObject::connect(ssl, &QSslSocket::encrypted, &context,
                             [opened]() mutable { opened.completeLater(true); });
            // Runs when certificate verification reports problems. It records the fingerprint and
            // ignores the errors when there is no pin or the fingerprint matches the pin.
            // Otherwise the handshake fails and errorOccurred reports it.
            QObject::connect(
                ssl, &QSslSocket::sslErrors, &context,
                [ssl, &seen, &handlerConsulted, pinned](const QList<QSslError> &errors) {
                    handlerConsulted = true;
                    QSslCertificate certificate = ssl->peerCertificate();
                    // If the peer certificate is not set yet, the certificate of the first error
                    // is used instead.
                    if (certificate.isNull() && !errors.isEmpty())
                        certificate = errors.first().certificate();
                    if (!certificate.isNull())
                        seen = certificateFingerprint(certificate.toDer());
                    // Without a pin the errors are ignored here and the user is asked after the
                    // handshake. With a pin, only a matching fingerprint gets through.
                    if (!pinned || (seen && sameFingerprint(*seen, *pinned)))
                        ssl->ignoreSslErrors();
                });
            // The third argument is the name the certificate is checked against: the host as the
            // user gave it, brackets included.
            ssl->connectToHostEncrypted(connectHost, quint16(port), host);
        } else {
            socket->connectToHost(connectHost, quint16(port));
        }

        const bool ok = co_await opened;
        if (!ok) {
            // A false result only ever comes from the error handler, which sets failure first, so
            // the optional is filled here.
            const OpenFailure f = **failure;
            if (f.handshake) {
                // A mismatch with the pin is reported as a changed certificate rather than as a
                // TLS failure.
                if (seen && pinned && !sameFingerprint(*seen, *pinned))
                    throw VeskException(certificateChangedMessage(host, port, *seen));
                throw VeskException(
                    QStringLiteral("Cannot open an encrypted connection to %1 (%2). Is TLS on in "
                                   "that VazaRI (veskdb tls)?")
                        .arg(address, f.reason));
            }
            if (f.error == QAbstractSocket::SocketTimeoutError)
                throw VeskException(
                    QStringLiteral("No answer from %1. Check the address and the firewall.")
                        .arg(address));
            throw VeskException(
                QStringLiteral("Cannot reach %1 (%2). Is VazaRI started?").arg(address, f.reason));
        }
    }

    // The fingerprint of the certificate the connection ended with, or the one seen during the
    // handshake when the peer certificate is null. It stays empty for plain connections.
    std::optional<QString> connectionFingerprint;
    if (ssl) {
        const QSslCertificate peer = ssl->peerCertificate();
        connectionFingerprint =
            peer.isNull() ? seen : std::optional<QString>(certificateFingerprint(peer.toDer()));
        if (pinned) {
            // Held to the pin even when a public authority vouches for the
            // certificate: a pinned server must present the same one.
            if (!connectionFingerprint || !sameFingerprint(*connectionFingerprint, *pinned))
                throw VeskException(certificateChangedMessage(
                    host, port, connectionFingerprint.value_or(QStringLiteral("?"))));
        } else if (handlerConsulted) {
            // Asked only when there is no pin and sslErrors fired. A certificate that passed
            // normal verification is accepted without asking. With no askTrust callback the
            // certificate is refused.
            const bool trusted =
                askTrust ? co_await askTrust(seen.value_or(QStringLiteral("?"))) : false;
            if (!trusted)
                throw VeskException(
                    QStringLiteral("Connection cancelled: the certificate of %1 was not trusted.")
                        .arg(address));
        }
    }

    // Disables Nagle's algorithm so that small request frames go out at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // From here the client owns the socket. Both catch blocks close it before the exception
    // leaves.
    std::unique_ptr<VeskClient> client(new VeskClient(socket.release()));
    client->m_tls = tls;
    client->m_fingerprint = connectionFingerprint;

    try {
        // The reply of call 1 must begin with "VazaRI" on its first line; that line is kept as the
        // banner.
        const Frame hello = co_await client->call(1).withTimeout(helloTimeoutMs);
        const QString reply = hello.text();
        const QString first = reply.section(u'\n', 0, 0);
        if (!first.startsWith(u"VazaRI"))
            throw VeskException(QStringLiteral("%1 is not a VazaRI server.").arg(address));
        client->m_banner = first;
        // The login is skipped only when the reply lacks "auth=required", the password is empty
        // and the user is "vesk". For example, user "admin" with no password still sends call 2.
        const bool skipAuth =
            !reply.contains(u"auth=required") && password.isEmpty() && user == u"vesk";
        if (!skipAuth) {
            // The login payload is the UTF-8 user name, a NUL byte, then the UTF-8 password.
            QByteArray payload = user.toUtf8();
            payload.append('\0');
            payload.append(password.toUtf8());
            const Frame answer = co_await client->call(2, payload);
            // Any non-zero status is a refused login, and its text becomes the message.
            if (answer.status() != 0)
                throw VeskException(withoutPermissionDenied(answer.text()));
        }
    } catch (const PendingTimeout &) {
        // A timeout here means the peer accepted the TCP connection but did not answer the hello
        // in time.
        client->close();
        throw VeskException(QStringLiteral("%1 did not answer like a VazaRI server.").arg(address));
    } catch (...) {
        client->close();
        throw;
    }
    co_return client;
}

} // namespace vesk
