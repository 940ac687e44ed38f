#pragma once

#include "protocol/api_call.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "protocol/json.h"
#include "protocol/pending.h"
#include "protocol/vesk_exception.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vesk {

// One open connection to a VazaRI server, plain TCP or TLS.
//
// There are no request identifiers on the wire: the server answers in the
// order it received requests, so every response completes the oldest request
// still waiting. Pushed notifications (status 9) answer no request and go to
// the notification() signal. The connection ends in exactly one place,
// shutdown, with the first reason given; after it every request fails with
// "Not connected.".
class VeskClient : public QObject {
    Q_OBJECT
public:
    // Asked when a TLS server without a pinned fingerprint presents a
    // certificate the platform cannot verify; answers whether to trust it.
    using TrustQuestion = std::function<QCoro::Task<bool>(const QString &fingerprint)>;

    static constexpr int helloTimeoutMs = 8000;
    static constexpr quint16 statusNotification = 9;

    // Greets and authenticates; returns the open client or throws VeskException
    // with a message for the user.
    static QCoro::Task<std::unique_ptr<VeskClient>> connect(QString host, int port, QString user,
                                                            QString password, bool tls,
                                                            std::optional<QString> pinned,
                                                            TrustQuestion askTrust);

    // Takes ownership of a connected socket and starts reading from it.
    explicit VeskClient(QTcpSocket *socket, QObject *parent = nullptr);
    ~VeskClient() override;

    // Sends one request frame and returns the future of its response. The
    // entry is queued before anything is written, so a response can never
    // arrive ahead of it.
    Pending<Frame> call(quint16 opcode, QByteArrayView payload = {});

    // A text command; error lines are returned flagged, not raised.
    QCoro::Task<ExecResult> exec(QString command);
    // A JSON call, sent at once; awaiting it gives the reply object, and a
    // refusal (status 1) is raised with the cleaned text.
    ApiCall api(json::bj::object request);

    // Ends the connection with "Disconnected."; does nothing when ended.
    void close();

    bool isClosed() const { return m_closed; }
    // Why the connection ended; empty while it is open.
    QString closeReason() const { return m_closeReason; }
    // Completes when the connection has ended, for whatever reason.
    QCoro::Task<void> whenClosed();

    QString banner() const { return m_banner; }
    bool tls() const { return m_tls; }
    std::optional<QString> fingerprint() const { return m_fingerprint; }
    // Requests sent and not yet answered.
    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }
    // Received bytes held for a frame not yet complete.
    qsizetype bufferedBytes() const { return m_codec.buffered(); }

signals:
    // The text of one pushed notification, in arrival order.
    void notification(const QString &text);
    // The end of the notification stream, and of the connection.
    void closed(const QString &reason);

private:
    // Requests made while answers are read are gathered and go to the
    // server together: at the end of the read, or as soon as this many bytes
    // of them are waiting, so that the server is not left idle meanwhile.
    // Each write wakes the server for a batch of its own: a small limit cut
    // a thousand pipelined calls into many small batches, each paying the
    // wake-ups on both sides.
    static constexpr qsizetype midReadFlushBytes = 256 * 1024;
    // Output at least this large is handed to the socket whole rather than
    // copied.
    static constexpr qsizetype outputFlushBytes = 16 * 1024;
    // On a plain connection the socket buffers at most this much per
    // notification, in a block of its own; whatever else has arrived is read
    // straight from the descriptor into a buffer the client keeps (see
    // readDirectly). Small answers take the socket's path alone.
    static constexpr qint64 socketReadBytes = 64 * 1024;
    // The most read from the descriptor at once, and the size of the kept
    // buffer.
    static constexpr qsizetype directReadBytes = 1024 * 1024;

    template <typename WritePayload>
    Pending<Frame> send(quint16 opcode, WritePayload &&writePayload);
    // Hands the gathered requests to the socket; `now` also writes them to
    // the system at once instead of on the next event-loop turn.
    void flushOutput(bool now);
    // At the end of a read, writes the gathered requests to a plain
    // connection's descriptor itself, keeping what did not fit; true when
    // all went. Handed to the socket instead, each batch switches its write
    // notifier on and off again, and each switch wakes the event loop: three
    // system calls and another round of the loop where one call does.
    bool writeDirectly();
    // Sends what callers asked for during a read still in progress, when
    // an event loop nested in it starts a round.
    void flushDuringRead();
    // Reads what the system holds for a plain connection into the kept
    // buffer, once no frame shares it any more (otherwise into a new one);
    // empty when nothing was there. `more` tells whether the system may hold
    // more still. A failed read ends the connection as the socket would.
    QByteArray readDirectly(bool &more);
    // Cuts the frames out of a received chunk; false when the client closed
    // or went away meanwhile.
    bool onData(const QByteArray &chunk);
    void shutdown(const QString &message);
    void readAvailable();
    void onSocketError(QAbstractSocket::SocketError error);

    QTcpSocket *m_socket;
    // Not encrypted: the bytes on the wire are the requests themselves.
    bool m_plainSocket;
    FrameCodec m_codec;
    QByteArray m_out;
    // Read into by readDirectly; the frames cut from it share it.
    QByteArray m_in;
    std::deque<Pending<Frame>> m_pending;
    Pending<bool> m_closedFuture;
    QString m_banner;
    QString m_closeReason;
    std::optional<QString> m_fingerprint;
    bool m_tls = false;
    bool m_closed = false;
    // Reads in progress, nested ones included.
    int m_readDepth = 0;
    bool m_flushPosted = false;
    // Whether the thread's event dispatcher tells this client of each round.
    bool m_loopWatched = false;
    int m_inSocketSignal = 0;
};

// The message for a server whose certificate is not the one pinned.
QString certificateChangedMessage(const QString &host, int port, const QString &fingerprint);

} // namespace vesk
