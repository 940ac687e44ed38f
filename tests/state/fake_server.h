#pragma once

// A stand-in server on 127.0.0.1 that answers JSON calls by their "op" and
// text commands by their text with replies the test sets, so a test can hand
// a session exactly the reply it wants, wrong shapes included. It can hold its
// replies back, push notifications and hang up.

#include "protocol/frame_encoder.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "support/frame_cutter.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace vesk::test {

class FakeServer {
public:
    FakeServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            m_socket = m_server.nextPendingConnection();
            m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(m_socket, &QIODevice::readyRead, m_socket, [this] { onRead(); });
        });
    }

    // A client connected to this server, past any greeting.
    std::unique_ptr<VeskClient> connectClient() {
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        if (!socket->waitForConnected(5000) || !waitUntil([this] { return m_socket; }))
            qFatal("the fake server saw no connection");
        // As the program's own connections do: small frames go out at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return std::make_unique<VeskClient>(socket);
    }

    // The reply to the JSON call `op`: a JSON text, or with status 1 an error
    // text. Calls nobody set are answered with {}.
    void answer(const QString &op, const QByteArray &payload, quint16 status = 0) {
        m_api[op] = {status, payload};
    }
    // The reply to a text command: lines with their one-character markers.
    void answerCommand(const QString &command, const QByteArray &reply) {
        m_commands[command] = reply;
    }

    // Holds every reply back until release(), which sends them in order.
    void hold() { m_holding = true; }
    void release() {
        m_holding = false;
        for (const QByteArray &bytes : std::exchange(m_held, {}))
            write(bytes);
    }

    void push(const QString &notification) { write(frame(9, notification.toUtf8())); }
    void hangUp() {
        if (m_socket)
            m_socket->disconnectFromHost();
    }

    // What the client asked for, in order: the op of every JSON call, and
    // "exec: {command}" for every text command.
    const QStringList &log() const { return m_log; }
    qsizetype count(const QString &entry) const { return m_log.count(entry); }
    bool waitForCount(const QString &entry, qsizetype n, int ms = 5000) {
        return waitUntil([&] { return count(entry) >= n; }, ms);
    }

private:
    struct Reply {
        quint16 status = 0;
        QByteArray payload;
    };

    static QByteArray frame(quint16 status, QByteArrayView payload) {
        return encodeFrame(status, payload);
    }

    void write(const QByteArray &bytes) {
        if (m_socket)
            m_socket->write(bytes);
    }

    void onRead() {
        m_cutter.push(m_socket->readAll());
        while (std::optional<WireFrame> request = m_cutter.next()) {
            const QByteArray reply = answerTo(request->code, request->payload);
            if (m_holding)
                m_held.append(reply);
            else
                write(reply);
        }
    }

    QByteArray answerTo(quint16 opcode, const QByteArray &payload) {
        if (opcode == 3) {
            const QString command = QString::fromUtf8(payload);
            m_log << QStringLiteral("exec: ") + command;
            return frame(0, m_commands.value(command));
        }
        const json::bj::object request = json::parseObject(payload);
        const json::bj::value *op = request.if_contains("op");
        const QString name = op && op->is_string() ? json::toQString(op->get_string()) : QString();
        m_log << name;
        const Reply reply = m_api.value(name, Reply{0, "{}"});
        return frame(reply.status, reply.payload);
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    FrameCutter m_cutter;
    QHash<QString, Reply> m_api;
    QHash<QString, QByteArray> m_commands;
    QStringList m_log;
    QList<QByteArray> m_held;
    bool m_holding = false;
};

} // namespace vesk::test
