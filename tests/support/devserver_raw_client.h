#pragma once

// A raw VazaRI test client: it writes request frames with the program's
// encoder and cuts the answers with the test peers' own reader, with nothing
// else from the client library, so tests of the development server check the
// wire and nothing else.
//
// Its waits run the event loop, so it works against a DevServer in the same
// thread.

#include "protocol/frame_encoder.h"
#include "support/frame_cutter.h"
#include "support/wait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSslSocket>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <deque>
#include <memory>
#include <optional>

// An answer of the development server: its status in `code`.
using DevServerFrame = vesk::test::WireFrame;

class DevServerRawClient {
public:
    static constexpr int kWaitMs = 5000;

    DevServerRawClient() = default;
    DevServerRawClient(const DevServerRawClient &) = delete;
    DevServerRawClient &operator=(const DevServerRawClient &) = delete;

    // Opens the connection; with tls, accepts whatever certificate the server
    // shows (the fingerprint is checked by the tests that care).
    bool connectTo(quint16 port, bool tls = false,
                   const QString &host = QStringLiteral("127.0.0.1")) {
        m_socket = std::make_unique<QSslSocket>();
        m_cutter.clear();
        QObject::connect(m_socket.get(), &QSslSocket::readyRead,
                         [this] { m_cutter.push(m_socket->readAll()); });
        if (tls) {
            m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            m_socket->connectToHostEncrypted(host, port);
            return vesk::test::waitUntil(
                       [this] { return m_socket->isEncrypted() || failedToOpen(); }, kWaitMs) &&
                   m_socket->isEncrypted();
        }
        m_socket->connectToHost(host, port);
        return vesk::test::waitUntil(
                   [this] {
                       return m_socket->state() == QAbstractSocket::ConnectedState ||
                              failedToOpen();
                   },
                   kWaitMs) &&
               m_socket->state() == QAbstractSocket::ConnectedState;
    }

    QSslSocket &socket() { return *m_socket; }

    void sendRaw(const QByteArray &bytes) { m_socket->write(bytes); }

    static QByteArray frame(quint16 opcode, const QByteArray &payload) {
        return vesk::encodeFrame(opcode, payload);
    }

    void send(quint16 opcode, const QByteArray &payload) { sendRaw(frame(opcode, payload)); }

    // The next answer (status other than 9); notifications met on the way are kept.
    std::optional<DevServerFrame> nextResponse(int timeoutMs = kWaitMs) {
        vesk::test::waitUntil(
            [this] {
                drain();
                return !m_responses.empty() || closed();
            },
            timeoutMs);
        if (m_responses.empty())
            return std::nullopt;
        DevServerFrame next = m_responses.front();
        m_responses.pop_front();
        return next;
    }

    std::optional<QString> nextNotification(int timeoutMs = kWaitMs) {
        vesk::test::waitUntil(
            [this] {
                drain();
                return !m_notifications.empty() || closed();
            },
            timeoutMs);
        if (m_notifications.empty())
            return std::nullopt;
        QString next = m_notifications.front();
        m_notifications.pop_front();
        return next;
    }

    // Notifications that have arrived so far, without waiting.
    QStringList takeNotifications() {
        QCoreApplication::processEvents();
        drain();
        QStringList all(m_notifications.begin(), m_notifications.end());
        m_notifications.clear();
        return all;
    }

    DevServerFrame call(quint16 opcode, const QByteArray &payload) {
        send(opcode, payload);
        return nextResponse().value_or(DevServerFrame{0xFFFF, "no answer"});
    }

    QString hello() { return call(1, {}).text(); }

    bool authenticate(const QString &user, const QString &password) {
        return call(2, user.toUtf8() + '\0' + password.toUtf8()).code == 0;
    }

    // A text command's raw reply lines, markers included.
    QStringList exec(const QString &command) {
        const DevServerFrame reply = call(3, command.toUtf8());
        if (reply.code == 0xFFFF)
            return {QStringLiteral("-(no answer)")};
        return reply.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A JSON call: the answer object, or an object {"error": text} on status 1.
    boost::json::object api(const boost::json::object &request) {
        const DevServerFrame reply =
            call(8, QByteArray::fromStdString(boost::json::serialize(request)));
        boost::json::object answer;
        if (reply.code != 0) {
            answer["error"] = reply.text().toStdString();
            return answer;
        }
        boost::system::error_code code;
        const auto parsed = boost::json::parse(reply.payload.toStdString(), code);
        if (code || !parsed.is_object()) {
            answer["error"] = "unparsable answer: " + reply.text().toStdString();
            return answer;
        }
        return parsed.get_object();
    }

    bool waitForClosed(int timeoutMs = kWaitMs) {
        return vesk::test::waitUntil([this] { return closed(); }, timeoutMs);
    }

    bool closed() const {
        return !m_socket || m_socket->state() == QAbstractSocket::UnconnectedState;
    }

private:
    bool failedToOpen() const { return m_socket->state() == QAbstractSocket::UnconnectedState; }

    // Sorts every whole frame received so far into answers and
    // notifications.
    void drain() {
        while (std::optional<vesk::test::WireFrame> frame = m_cutter.next()) {
            if (frame->code == 9)
                m_notifications.push_back(frame->text());
            else
                m_responses.push_back(std::move(*frame));
        }
    }

    std::unique_ptr<QSslSocket> m_socket;
    vesk::test::FrameCutter m_cutter;
    std::deque<DevServerFrame> m_responses;
    std::deque<QString> m_notifications;
};
