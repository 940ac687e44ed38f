#include "protocol/vesk_client.h"

#include "protocol/addresses.h"

#include <QtEndian>

namespace vesk {

VeskClient::VeskClient(QTcpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket) {
    m_socket->setParent(nullptr);
    QObject::connect(m_socket, &QIODevice::readyRead, this, &VeskClient::readAvailable);
    QObject::connect(m_socket, &QAbstractSocket::errorOccurred, this, &VeskClient::onSocketError);
    QObject::connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        QPointer<VeskClient> self(this);
        ++m_inSocketSignal;
        readAvailable();
        if (self && !m_closed)
            _shutdown(QStringLiteral("The server closed the connection."));
        if (self)
            --m_inSocketSignal;
    });
    // The socket may have been used (and even lost) before it was handed over.
    if (m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QPointer<VeskClient> self(this);
                readAvailable();
                if (self && !m_closed && m_socket->state() != QAbstractSocket::ConnectedState)
                    _shutdown(QStringLiteral("The server closed the connection."));
            },
            Qt::QueuedConnection);
    }
}

VeskClient::~VeskClient() {
    // Nobody is told about the end of a client that is being destroyed; the
    // requests still waiting fail from the event loop, after it is gone.
    blockSignals(true);
    _shutdown(QStringLiteral("Disconnected."));
}

Pending<Frame> VeskClient::_call(quint16 opcode, QByteArrayView payload) {
    Pending<Frame> response;
    if (m_closed) {
        response.fail(VeskException(QStringLiteral("Not connected.")));
        return response;
    }
    char header[6];
    qToBigEndian<quint32>(quint32(payload.size() + 2), header);
    qToBigEndian<quint16>(opcode, header + 4);
    m_pending.push_back(response);
    m_socket->write(header, sizeof header);
    if (!payload.isEmpty())
        m_socket->write(payload.data(), payload.size());
    return response;
}

QCoro::Task<ExecResult> VeskClient::exec(QString command) {
    const Frame frame = co_await _call(3, command.toUtf8());
    co_return ExecResult::parse(frame.text());
}

QCoro::Task<json::bj::object> VeskClient::api(json::bj::object request) {
    const Frame frame = co_await _call(8, json::encode(json::bj::value(std::move(request))));
    if (frame.status() == 1)
        throw VeskException(_clean(frame.text()));
    co_return json::parseObject(frame.payload());
}

void VeskClient::close() { _shutdown(QStringLiteral("Disconnected.")); }

QCoro::Task<void> VeskClient::whenClosed() {
    Pending<bool> closed = m_closedFuture;
    co_await closed;
}

void VeskClient::readAvailable() {
    if (m_closed)
        return;
    QPointer<VeskClient> self(this);
    ++m_inSocketSignal;
    const QByteArray chunk = m_socket->readAll();
    if (!chunk.isEmpty())
        _onData(chunk);
    if (self)
        --m_inSocketSignal;
}

void VeskClient::_onData(const QByteArray &chunk) {
    QPointer<VeskClient> self(this);
    const auto fault = m_codec.feed(chunk, [&](Frame &&frame) {
        if (frame.status() == statusNotification) {
            emit notification(frame.text());
        } else if (!m_pending.empty()) {
            Pending<Frame> waiting = std::move(m_pending.front());
            m_pending.pop_front();
            // Resumes the waiting coroutine, which may close or even destroy
            // this client before it returns.
            waiting.complete(std::move(frame));
        }
        return self && !m_closed;
    });
    if (self && fault)
        _shutdown(QStringLiteral("Connection error: %1.").arg(*fault));
}

void VeskClient::onSocketError(QAbstractSocket::SocketError error) {
    if (m_closed)
        return;
    QPointer<VeskClient> self(this);
    ++m_inSocketSignal;
    readAvailable();
    if (self && !m_closed) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            _shutdown(QStringLiteral("The server closed the connection."));
        else
            _shutdown(QStringLiteral("Connection error: %1").arg(m_socket->errorString()));
    }
    if (self)
        --m_inSocketSignal;
}

void VeskClient::_shutdown(const QString &message) {
    if (m_closed)
        return;
    m_closed = true;
    m_closeReason = message;
    m_closedFuture.completeLater(true);
    std::deque<Pending<Frame>> waiting;
    waiting.swap(m_pending);
    for (auto &request : waiting)
        request.fail(VeskException(message));

    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    // A socket cannot be deleted inside its own signal; otherwise it goes now.
    if (m_inSocketSignal > 0)
        m_socket->deleteLater();
    else
        delete m_socket;
    m_socket = nullptr;
    // The start of a frame that will never be completed: up to the largest
    // frame's worth of bytes, let go now rather than with the client.
    m_codec = FrameCodec();
    emit closed(message);
}

QString _changed(const QString &host, int port, const QString &fingerprint) {
    return QStringLiteral("The certificate of %1 is not the one trusted before (it is now %2). If its "
                          "certificate was renewed, forget this server in the recent connections and "
                          "connect again. Otherwise someone may be intercepting the connection: do not go on.")
        .arg(serverLabel(host, port), fingerprint);
}

} // namespace vesk
