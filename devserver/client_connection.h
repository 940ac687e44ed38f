#pragma once

#include "connection_state.h"
#include "request_frame.h"

#include <QElapsedTimer>
#include <QObject>

class QTcpSocket;

namespace devserver {

class ServerCore;

// One client's socket: reads its frames, has the core answer each in turn
// and writes the answers back in the same order. Memory stays bounded: it
// stops reading while the client leaves too many answers unread, and a
// subscriber that cannot keep up with its notifications is disconnected.
class ClientConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the socket, connected (and for TLS encrypting).
    ClientConnection(QTcpSocket *socket, ServerCore &core, bool tls, bool silent,
                     QObject *parent = nullptr);
    ~ClientConnection() override;

    const ConnectionState &state() const { return m_state; }
    void pushNotification(const QByteArray &text);
    void close(const QString &reason);

signals:
    void finished(devserver::ClientConnection *connection, const QString &summary);

private:
    void readFrames();
    void answer(const RequestFrame &frame);
    void write(quint16 status, const QByteArray &payload);
    void finish();

    QTcpSocket *m_socket;
    ServerCore &m_core;
    ConnectionState m_state;
    FrameReader m_reader;
    QElapsedTimer m_age;
    QString m_endReason;
    bool m_silent = false;
    bool m_finished = false;
};

} // namespace devserver
