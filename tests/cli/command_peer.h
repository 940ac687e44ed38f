#pragma once

// A VazaRI stand-in on 127.0.0.1 for driving the vesk program: it greets,
// accepts or refuses the login, answers text commands and JSON calls from
// tables the test fills, and records every request. Byte-level behaviour
// (pushed notifications, hanging up mid-command) is scripted per command.

#include "protocol/frame_encoder.h"
#include "protocol/json.h"
#include "support/frame_cutter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <functional>

namespace vesk::test {

inline QByteArray responseFrame(quint16 status, QByteArrayView payload) {
    return encodeFrame(status, payload);
}

struct PeerRequest {
    quint16 opcode = 0;
    QByteArray payload;
};

class CommandPeer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr quint16 opHello = 1, opAuth = 2, opExec = 3, opApi = 8;

    CommandPeer() { listen(QHostAddress::LocalHost, 0); }
    // With a certificate and key the peer speaks TLS.
    CommandPeer(QSslCertificate certificate, QSslKey key)
        : m_certificate(std::move(certificate)), m_key(std::move(key)) {
        listen(QHostAddress::LocalHost, 0);
    }

    QString portText() const { return QString::number(serverPort()); }
    int connectionCount() const { return m_connections; }
    const QList<PeerRequest> &requests() const { return m_requests; }

    // The payloads of every request with this opcode, in order.
    QList<QByteArray> payloadsOf(quint16 opcode) const {
        QList<QByteArray> out;
        for (const auto &r : m_requests)
            if (r.opcode == opcode)
                out << r.payload;
        return out;
    }

    QByteArray banner = "VazaRI 2.1.0 (test)\nversion=2.1.0";
    quint16 authStatus = 0;
    QByteArray authText;
    // Text command -> reply payload; commands not listed get an empty reply.
    QHash<QByteArray, QByteArray> commandReplies;
    // JSON call "op" -> status and payload.
    QHash<QByteArray, std::pair<quint16, QByteArray>> apiReplies;
    // Runs after the automatic answer of a text command, for pushes and
    // hang-ups; gets the command text.
    std::function<void(CommandPeer &, const QByteArray &)> afterCommand;
    // Text commands on which the peer hangs up instead of answering.
    QList<QByteArray> hangUpOn;

    void send(const QByteArray &bytes) {
        if (m_socket) {
            m_socket->write(bytes);
            m_socket->flush();
        }
    }
    void push(const QByteArray &text) { send(responseFrame(9, text)); }
    void hangUp() {
        if (m_socket)
            m_socket->disconnectFromHost();
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        ++m_connections;
        auto *socket = new QSslSocket(this);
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
            PeerRequest r{frame->code, std::move(frame->payload)};
            m_requests.append(r);
            answer(r);
        }
    }

    void answer(const PeerRequest &r) {
        switch (r.opcode) {
        case opHello:
            send(responseFrame(0, banner));
            break;
        case opAuth:
            send(responseFrame(authStatus, authText));
            break;
        case opExec:
            if (hangUpOn.contains(r.payload)) {
                hangUp();
                return;
            }
            send(responseFrame(0, commandReplies.value(r.payload)));
            if (afterCommand)
                afterCommand(*this, r.payload);
            break;
        case opApi: {
            const json::bj::value call = json::parse(r.payload);
            const json::bj::string &op = call.as_object().at("op").as_string();
            const auto found = apiReplies.find(QByteArray(op.data(), qsizetype(op.size())));
            if (found == apiReplies.end())
                send(responseFrame(1, "unknown op"));
            else
                send(responseFrame(found->first, found->second));
            break;
        }
        default:
            send(responseFrame(1, "unknown opcode"));
        }
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    QPointer<QSslSocket> m_socket;
    FrameCutter m_cutter;
    QList<PeerRequest> m_requests;
    int m_connections = 0;
};

} // namespace vesk::test
