#pragma once

// A peer on 127.0.0.1 that a test scripts byte by byte: it accepts
// connections (plain or TLS), records what the client sends, and writes
// exactly the bytes the test gives it.

#include "protocol/frame_encoder.h"
#include "support/frame_cutter.h"
#include "support/wait.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace vesk::test {

inline QByteArray frame(quint16 status, QByteArrayView payload) {
    return encodeFrame(status, payload);
}

inline QByteArray rawLength(quint32 length) {
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}

// One request as the client framed it.
struct Request {
    quint16 opcode = 0;
    QByteArray payload;
};

class ScriptedPeer : public QTcpServer {
public:
    // With a certificate and key the peer speaks TLS.
    explicit ScriptedPeer(QSslCertificate certificate = QSslCertificate(), QSslKey key = QSslKey())
        : m_certificate(std::move(certificate)), m_key(std::move(key)) {
        listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return serverPort(); }
    QTcpSocket *socket() const { return m_socket; }
    const QList<Request> &requests() const { return m_requests; }
    qsizetype connectionCount() const { return m_connections; }

    // Waits until the client has sent at least n requests.
    bool waitForRequests(qsizetype n, int ms = 5000) {
        return waitUntil([&] { return m_requests.size() >= n; }, ms);
    }
    bool waitForConnection(int ms = 5000) {
        return waitUntil([&] { return m_socket != nullptr; }, ms);
    }

    void send(const QByteArray &bytes) {
        m_socket->write(bytes);
        m_socket->flush();
    }
    void reply(quint16 status, QByteArrayView payload) { send(frame(status, payload)); }
    void hangUp() { m_socket->disconnectFromHost(); }
#ifdef Q_OS_UNIX
    // Ends the connection with a reset rather than an orderly close: what was
    // written and not yet sent is dropped, and the client's next read fails.
    void resetConnection() {
        const linger abrupt{1, 0};
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt,
                     sizeof abrupt);
        m_socket->abort();
    }
#endif

    // Answers the hello (and an authentication frame, when sent) on its own.
    void answerHello(QByteArray banner = "VazaRI 2.1.0 (test)\nversion=2.1.0") {
        m_helloBanner = std::move(banner);
        m_autoHello = true;
    }
    void answerAuth(quint16 status, QByteArray text = {}) {
        m_autoAuth = true;
        m_authStatus = status;
        m_authText = std::move(text);
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        ++m_connections;
        QSslSocket *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        m_socket = socket;
        m_cutter.clear();
        connect(socket, &QIODevice::readyRead, this, [this, socket] { onRead(socket); });
        if (!m_certificate.isNull()) {
            socket->setLocalCertificate(m_certificate);
            socket->setPrivateKey(m_key);
            socket->startServerEncryption();
        }
    }

private:
    void onRead(QSslSocket *socket) {
        if (socket != m_socket)
            return;
        m_cutter.push(socket->readAll());
        while (std::optional<WireFrame> frame = m_cutter.next()) {
            Request r{frame->code, std::move(frame->payload)};
            m_requests.append(r);
            if (r.opcode == 1 && m_autoHello)
                reply(0, m_helloBanner);
            else if (r.opcode == 2 && m_autoAuth)
                reply(m_authStatus, m_authText);
        }
        // Like a real server, hang up on bytes that are no frame (a TLS
        // greeting sent to a plain port, for one).
        if (m_cutter.malformed())
            hangUp();
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    QPointer<QSslSocket> m_socket;
    FrameCutter m_cutter{1u << 24};
    QList<Request> m_requests;
    qsizetype m_connections = 0;
    bool m_autoHello = false;
    QByteArray m_helloBanner;
    bool m_autoAuth = false;
    quint16 m_authStatus = 0;
    QByteArray m_authText;
};

} // namespace vesk::test
