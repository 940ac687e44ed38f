#pragma once

// A raw VazaRI test client: it writes request frames and cuts response
// frames itself, with no code from the client library, so tests of the
// development server check the wire and nothing else.
//
// Its waits run the event loop, so it works against a DevServer in the same
// thread; they wake as soon as the socket has something, without polling.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <deque>
#include <memory>
#include <optional>

struct DevServerFrame {
    quint16 status = 0;
    QByteArray payload;

    QString text() const { return QString::fromUtf8(payload); }
};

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
        QObject::connect(m_socket.get(), &QSslSocket::readyRead,
                         [this] { m_buffer += m_socket->readAll(); });
        if (tls) {
            m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            m_socket->connectToHostEncrypted(host, port);
            return waitUntil([this] { return m_socket->isEncrypted() || failedToOpen(); },
                             kWaitMs) &&
                   m_socket->isEncrypted();
        }
        m_socket->connectToHost(host, port);
        return waitUntil(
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
        QByteArray bytes(6, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(payload.size() + 2), bytes.data());
        qToBigEndian<quint16>(opcode, bytes.data() + 4);
        return bytes + payload;
    }

    void send(quint16 opcode, const QByteArray &payload) { sendRaw(frame(opcode, payload)); }

    // The next answer (status other than 9); notifications met on the way are kept.
    std::optional<DevServerFrame> nextResponse(int timeoutMs = kWaitMs) {
        waitUntil(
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
        waitUntil(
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
        return call(2, user.toUtf8() + '\0' + password.toUtf8()).status == 0;
    }

    // A text command's raw reply lines, markers included.
    QStringList exec(const QString &command) {
        const DevServerFrame reply = call(3, command.toUtf8());
        if (reply.status == 0xFFFF)
            return {QStringLiteral("-(no answer)")};
        return reply.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A JSON call: the answer object, or an object {"error": text} on status 1.
    boost::json::object api(const boost::json::object &request) {
        const DevServerFrame reply =
            call(8, QByteArray::fromStdString(boost::json::serialize(request)));
        boost::json::object answer;
        if (reply.status != 0) {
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
        return waitUntil([this] { return closed(); }, timeoutMs);
    }

    bool closed() const {
        return !m_socket || m_socket->state() == QAbstractSocket::UnconnectedState;
    }

    // Runs the event loop until the condition holds or the time is up. Each
    // round sleeps until the socket reports something, or 20 ms at most.
    template <typename Condition> bool waitUntil(Condition condition, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return false;
            QEventLoop loop;
            QTimer slice;
            slice.setSingleShot(true);
            QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(m_socket.get(), &QSslSocket::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(m_socket.get(), &QSslSocket::encrypted, &loop, &QEventLoop::quit);
            QObject::connect(m_socket.get(), &QSslSocket::stateChanged, &loop, &QEventLoop::quit);
            slice.start(int(std::min<qint64>(left, 20)));
            loop.exec();
        }
        return true;
    }

private:
    bool failedToOpen() const { return m_socket->state() == QAbstractSocket::UnconnectedState; }

    // Cuts every whole frame received so far.
    void drain() {
        while (cut()) {
        }
    }

    // Cuts one whole frame out of the buffer; false when none is complete.
    bool cut() {
        if (m_buffer.size() < 6)
            return false;
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        if (length < 2 || m_buffer.size() < qsizetype(length) + 4)
            return false;
        DevServerFrame frame;
        frame.status = qFromBigEndian<quint16>(m_buffer.constData() + 4);
        frame.payload = m_buffer.mid(6, qsizetype(length) - 2);
        m_buffer.remove(0, qsizetype(length) + 4);
        if (frame.status == 9)
            m_notifications.push_back(frame.text());
        else
            m_responses.push_back(frame);
        return true;
    }

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
    std::deque<DevServerFrame> m_responses;
    std::deque<QString> m_notifications;
};
