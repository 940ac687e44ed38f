#include "protocol/vesk_client.h"

#include "protocol/addresses.h"
#include "protocol/frame_encoder.h"

#include <QAbstractEventDispatcher>
#include <QSslSocket>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace vesk {

VeskClient::VeskClient(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket), m_plainSocket(!qobject_cast<QSslSocket *>(socket)) {
    m_socket->setParent(nullptr);
#ifdef Q_OS_UNIX
    // Past this the client reads a plain connection's bytes itself.
    if (m_plainSocket)
        m_socket->setReadBufferSize(socketReadBytes);
#endif
    QObject::connect(m_socket, &QIODevice::readyRead, this, &VeskClient::readAvailable);
    QObject::connect(m_socket, &QAbstractSocket::errorOccurred, this, &VeskClient::onSocketError);
    QObject::connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        QPointer<VeskClient> self(this);
        ++m_inSocketSignal;
        readAvailable();
        if (self && !m_closed)
            shutdown(QStringLiteral("The server closed the connection."));
        if (self)
            --m_inSocketSignal;
    });
    // A caller resumed during a read may wait for its answer in an event
    // loop of its own before the read ends. Every round of any loop starts
    // with one of these signals, and the requests gathered so far go out
    // then; outside a read nothing is gathered, so they cost a test.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        m_loopWatched = true;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                         &VeskClient::flushDuringRead);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this,
                         &VeskClient::flushDuringRead);
    }
    // The socket may have been used (and even lost) before it was handed over.
    if (m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QPointer<VeskClient> self(this);
                readAvailable();
                if (self && !m_closed && m_socket->state() != QAbstractSocket::ConnectedState)
                    shutdown(QStringLiteral("The server closed the connection."));
            },
            Qt::QueuedConnection);
    }
}

VeskClient::~VeskClient() {
    // Nobody is told about the end of a client that is being destroyed; the
    // requests still waiting fail from the event loop, after it is gone.
    blockSignals(true);
    shutdown(QStringLiteral("Disconnected."));
}

template <typename WritePayload>
Pending<Frame> VeskClient::send(quint16 opcode, WritePayload &&writePayload) {
    Pending<Frame> response;
    if (m_closed) {
        response.fail(notConnected());
        return response;
    }
    const qsizetype at = m_out.size();
    m_out.resize(at + FrameCodec::headerSize);
    try {
        writePayload(m_out);
    } catch (...) {
        m_out.truncate(at);
        throw;
    }
    writeFrameHeader(m_out.data() + at, m_out.size() - at - FrameCodec::headerSize, opcode);
    m_pending.push_back(response);
    // A read in progress hands over what its callers asked for in one piece
    // when it ends; should a caller run a nested event loop before that, the
    // loop sends it. Any other request goes to the socket now, which sends
    // it on the next event-loop turn together with the others of that turn.
    if (m_readDepth == 0) {
        flushOutput(false);
    } else if (!m_loopWatched && !m_flushPosted) {
        // Without a dispatcher to watch, a posted call stands in for it.
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_flushPosted = false;
                flushOutput(true);
            },
            Qt::QueuedConnection);
    }
    return response;
}

Pending<Frame> VeskClient::call(quint16 opcode, QByteArrayView payload) {
    return send(opcode, [payload](QByteArray &out) { out.append(payload); });
}

QCoro::Task<ExecResult> VeskClient::exec(QString command) {
    const Frame frame = co_await call(3, command.toUtf8());
    co_return ExecResult::parse(frame.text());
}

ApiCall VeskClient::api(json::bj::object request) {
    const json::bj::value body(std::move(request));
    try {
        return ApiCall(send(8, [&body](QByteArray &out) { json::encodeTo(out, body); }));
    } catch (...) {
        // Raised where the answer is awaited, as from any other failed call.
        Pending<Frame> failed;
        failed.fail(std::current_exception());
        return ApiCall(std::move(failed));
    }
}

void VeskClient::flushOutput(bool now) {
    if (m_closed || m_out.isEmpty())
        return;
    if (now && writeDirectly())
        return;
    // A large block is handed over whole, which the socket keeps as it is;
    // a small one is copied, and the buffer is used again.
    if (m_out.size() >= outputFlushBytes) {
        m_socket->write(std::exchange(m_out, QByteArray()));
    } else {
        m_socket->write(m_out);
        m_out.resize(0);
    }
    if (!now)
        return;
    // A failed write ends the connection from inside flush(); the socket is
    // not touched after it.
    QPointer<VeskClient> self(this);
    ++m_inSocketSignal;
    m_socket->flush();
    if (self)
        --m_inSocketSignal;
}

bool VeskClient::writeDirectly() {
#ifdef Q_OS_UNIX
    // Only while the socket has nothing queued, so that the order holds.
    if (!m_plainSocket || m_socket->bytesToWrite() > 0)
        return false;
    const qintptr descriptor = m_socket->socketDescriptor();
    if (descriptor < 0)
        return false;
    const ssize_t sent = ::send(int(descriptor), m_out.constData(), size_t(m_out.size()),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    // Nothing sent: the socket takes it all, and reports any error itself.
    if (sent <= 0)
        return false;
    if (sent == m_out.size()) {
        m_out.resize(0);
        return true;
    }
    m_out.remove(0, qsizetype(sent));
#endif
    return false;
}

void VeskClient::flushDuringRead() {
    if (m_readDepth > 0 && !m_out.isEmpty())
        flushOutput(true);
}

void VeskClient::close() {
    shutdown(QStringLiteral("Disconnected."));
}

QCoro::Task<void> VeskClient::whenClosed() {
    Pending<bool> closed = m_closedFuture;
    co_await closed;
}

void VeskClient::readAvailable() {
    if (m_closed)
        return;
    QPointer<VeskClient> self(this);
    ++m_inSocketSignal;
    ++m_readDepth;
    // All that the socket buffered, in one piece: it then hands over its own
    // read buffer, which the frames share, instead of a copy of it. When that
    // reached the socket's limit, the rest is read from the descriptor. Again
    // until both are empty, as more may have come in while the answers were
    // handed out; the socket's bytes always go first, as they came first (it
    // may have read while a resumed caller ran an event loop of its own).
    bool more = false;
    for (;;) {
        QByteArray chunk;
        if (const qint64 buffered = m_socket->bytesAvailable(); buffered > 0) {
            const qint64 limit = m_socket->readBufferSize();
            more = limit > 0 && buffered >= limit;
            chunk = m_socket->read(buffered);
        } else if (more) {
            chunk = readDirectly(more);
            if (!self)
                return;
        }
        if (m_closed || chunk.isEmpty() || !onData(chunk))
            break;
    }
    if (!self)
        return;
    --m_readDepth;
    flushOutput(true);
    if (self)
        --m_inSocketSignal;
}

QByteArray VeskClient::readDirectly(bool &more) {
    more = false;
#ifdef Q_OS_UNIX
    const qintptr descriptor = m_socket->socketDescriptor();
    if (!m_plainSocket || descriptor < 0 || m_socket->state() != QAbstractSocket::ConnectedState)
        return {};
    int waiting = 0;
    if (::ioctl(int(descriptor), FIONREAD, &waiting) != 0 || waiting <= 0)
        return {};
    const qsizetype wanted = std::min(qsizetype(waiting), directReadBytes);
    // The frames cut from the buffer share it, and it is written again only
    // once none of them is left; otherwise they keep it, and a new one is
    // kept from now on. Memory freed with the frames of a read goes back to
    // the system, and filling fresh pages for every read cost far more than
    // the copy itself did.
    if (!m_in.isDetached())
        m_in = QByteArray(directReadBytes, Qt::Uninitialized);
    m_in.resize(wanted);
    ssize_t got = 0;
    do {
        got = ::recv(int(descriptor), m_in.data(), size_t(wanted), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        const int error = errno;
        m_in.resize(0);
        // The end of the stream stays for the socket to find and report;
        // a failure is gone once read here, so it is reported as the socket
        // would have.
        if (got < 0 && error != EAGAIN && error != EWOULDBLOCK)
            shutdown(error == ECONNRESET
                         ? QStringLiteral("The server closed the connection.")
                         : QStringLiteral("Connection error: %1").arg(qt_error_string(error)));
        return {};
    }
    m_in.resize(qsizetype(got));
    more = got == wanted && waiting > wanted;
    return m_in;
#else
    return {};
#endif
}

bool VeskClient::onData(const QByteArray &chunk) {
    QPointer<VeskClient> self(this);
    // One frame at a time from the codec: a resumed caller may run a nested
    // event loop in which the client reads again (on an error or a hang-up),
    // and that read hands out the frames still waiting here before its own.
    m_codec.push(chunk);
    while (std::optional<Frame> frame = m_codec.next()) {
        if (frame->status() == statusNotification) {
            emit notification(frame->text());
        } else if (!m_pending.empty()) {
            Pending<Frame> waiting = std::move(m_pending.front());
            m_pending.pop_front();
            // Resumes the waiting coroutine, which may close or even destroy
            // this client before it returns.
            waiting.complete(std::move(*frame));
            if (self && !m_closed && m_out.size() >= midReadFlushBytes)
                flushOutput(true);
        }
        if (!self || m_closed)
            return false;
    }
    if (const auto &fault = m_codec.fault()) {
        // Whoever listens to closed() may destroy this client.
        shutdown(QStringLiteral("Connection error: %1.").arg(*fault));
        return false;
    }
    return !m_closed;
}

void VeskClient::onSocketError(QAbstractSocket::SocketError error) {
    if (m_closed)
        return;
    QPointer<VeskClient> self(this);
    ++m_inSocketSignal;
    readAvailable();
    if (self && !m_closed) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            shutdown(QStringLiteral("The server closed the connection."));
        else
            shutdown(QStringLiteral("Connection error: %1").arg(m_socket->errorString()));
    }
    if (self)
        --m_inSocketSignal;
}

void VeskClient::shutdown(const QString &message) {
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
    m_out = QByteArray();
    m_in = QByteArray();
    emit closed(message);
}

QString certificateChangedMessage(const QString &host, int port, const QString &fingerprint) {
    return QStringLiteral(
               "The certificate of %1 is not the one trusted before (it is now %2). If its "
               "certificate was renewed, forget this server in the recent connections and "
               "connect again. Otherwise someone may be intercepting the connection: do not go on.")
        .arg(serverLabel(host, port), fingerprint);
}

} // namespace vesk
