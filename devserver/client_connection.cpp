/*
 * Serves one client socket. readFrames feeds bytes to the frame reader and has the core answer
 * each complete frame in order, writing every reply back. Reading pauses while more than 16 MiB of
 * output is unsent and resumes on bytesWritten; a notification backlog over 256 MiB aborts the
 * socket. Every way of ending leads to finish. finish runs once, detaches from the core, emits a
 * one-line summary and deletes the object; the first end reason recorded is the one reported.
 */
#include "client_connection.h"

#include "server_core.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {

namespace {

// Bytes read from the socket at a time.
constexpr qint64 kReadChunk = 256 * 1024;
// Qt's own read buffer, kept small so that the kernel holds back a client
// that sends faster than it is answered.
constexpr qint64 kSocketReadBuffer = 1024 * 1024;
// Unread answers beyond this pause the reading of requests.
constexpr qint64 kPauseOutputBytes = 16 * 1024 * 1024;
// Unread notifications beyond this end the connection: its client is gone or stuck.
constexpr qint64 kMaxOutputBytes = 256 * 1024 * 1024;
// How long a connection being closed may take to deliver its last answer.
constexpr int kCloseGraceMs = 5000;

bool isLoopback(const QHostAddress &address) {
    if (address.isLoopback())
        return true;
    // An IPv4 client of a dual-stack socket shows as ::ffff:127.x.y.z.
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped && (ipv4 >> 24) == 127;
}

QString peerText(const QHostAddress &address, quint16 port) {
    QHostAddress shown = address;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped)
        shown = QHostAddress(ipv4);
    const QString host = shown.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + shown.toString() + QLatin1Char(']')
                             : shown.toString();
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

ClientConnection::ClientConnection(QTcpSocket *socket, ServerCore &core, bool tls, bool silent,
                                   QObject *parent)
    : QObject(parent), m_socket(socket), m_core(core), m_silent(silent) {
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kSocketReadBuffer);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_age.start();
    m_state.peer = peerText(m_socket->peerAddress(), m_socket->peerPort());
    m_state.peerAddress = m_state.peer.section(QLatin1Char(':'), 0, -2);
    m_state.loopback = isLoopback(m_socket->peerAddress());
    m_state.tls = tls;
    m_core.open(m_state);
    m_core.attach(this);

    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::readFrames);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ClientConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_endReason.isEmpty())
            m_endReason = QStringLiteral("closed by the client");
        finish();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_endReason.isEmpty()) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                m_endReason = QStringLiteral("closed by the client");
            else if (error == QAbstractSocket::SslHandshakeFailedError)
                m_endReason = QStringLiteral("TLS handshake failed: ") + m_socket->errorString();
            else
                m_endReason = m_socket->errorString();
        }
        // An error on a socket that is still connected does not end the connection here; only an
        // unconnected socket finishes.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    });
    readFrames();
}

ClientConnection::~ClientConnection() {
    m_core.detach(this);
}

void ClientConnection::readFrames() {
    // Each complete frame is answered before more bytes are read, so replies go out in request
    // order; the loop stops once finished.
    while (!m_finished && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (m_socket->bytesToWrite() > kPauseOutputBytes)
            return; // resumed by bytesWritten
        if (auto frame = m_reader.next()) {
            answer(*frame);
            continue;
        }
        // A malformed frame gets an error reply with status 1, then a graceful close; bytes after
        // it are never parsed.
        if (m_reader.failed()) {
            write(1, ("Error: " + m_reader.error()).toUtf8());
            close(QStringLiteral("bad frame: ") + m_reader.error());
            return;
        }
        const QByteArray chunk = m_socket->read(kReadChunk);
        if (chunk.isEmpty())
            return;
        m_reader.append(chunk);
    }
}

void ClientConnection::answer(const RequestFrame &frame) {
    if (m_silent) {
        ++m_state.requests;
        return;
    }
    const ServerCore::Reply reply = m_core.handle(m_state, frame.opcode, frame.payload);
    // The core sets after while handling. With StopAnswering this reply is discarded and the
    // connection stays silent for every later frame.
    switch (m_state.after) {
    case ConnectionState::After::Continue:
        write(reply.status, reply.payload);
        break;
    case ConnectionState::After::StopAnswering:
        m_silent = true;
        break;
    case ConnectionState::After::Drop:
        m_endReason = QStringLiteral("dropped by a debug command");
        // The reason is set before abort so that the summary shows it instead of a socket error
        // text.
        m_socket->abort();
        break;
    }
}

void ClientConnection::write(quint16 status, const QByteArray &payload) {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(encodeResponse(status, payload));
}

void ClientConnection::pushNotification(const QByteArray &text) {
    if (m_finished)
        return;
    // Checked before writing, so a stuck subscriber's backlog grows at most one notification past
    // 256 MiB.
    if (m_socket->bytesToWrite() > kMaxOutputBytes) {
        m_endReason = QStringLiteral("too slow to read its notifications");
        m_socket->abort();
        return;
    }
    write(ServerCore::kNotificationStatus, text);
}

void ClientConnection::close(const QString &reason) {
    if (m_endReason.isEmpty())
        m_endReason = reason;
    // disconnectFromHost lets pending output drain before closing. The timer is parented to the
    // socket and aborts after 5 s if the close has not happened by then.
    m_socket->disconnectFromHost();
    // The last answer goes out first, unless the client never reads it.
    QTimer::singleShot(kCloseGraceMs, m_socket, &QTcpSocket::abort);
}

void ClientConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_core.detach(this);
    const QString user = m_state.user.empty() ? QStringLiteral("(not signed in)")
                                              : QString::fromStdString(m_state.user);
    const QString summary =
        QStringLiteral("%1 %2%3: %4 request(s) in %5 s, %6")
            .arg(m_state.peer, user, m_state.tls ? QStringLiteral(" tls") : QString())
            .arg(m_state.requests)
            .arg(QString::number(double(m_age.elapsed()) / 1000.0, 'f', 1),
                 m_endReason.isEmpty() ? QStringLiteral("closed") : m_endReason);
    emit finished(this, summary);
    // Deferred deletion keeps the object alive through the signal handler that called finish; the
    // destructor detaches again.
    deleteLater();
}

} // namespace devserver
