#pragma once

// A server on 127.0.0.1 that runs on a thread of its own and floods its one
// client with pushed notifications (status 9) at a steady rate, paced by the
// clock and not by the client's event loop, so a client that falls behind
// cannot slow the flood down (only TCP's own back-pressure can). Every request
// gets a canned answer: a JSON call by its "op", a text command "+ok".

#include "protocol/frame_encoder.h"
#include "support/frame_cutter.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vesk::test {

class FloodPeer {
public:
    FloodPeer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~FloodPeer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection >= 0)
            ::close(m_connection);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    FloodPeer(const FloodPeer &) = delete;
    FloodPeer &operator=(const FloodPeer &) = delete;

    quint16 port() const { return m_port; }

    // The JSON text that answers the call `op` (default "{}").
    void answer(const QString &op, const QByteArray &json) {
        std::lock_guard lock(m_mutex);
        m_answers[op] = json;
    }

    // Starts pushing `count` notifications, `perSecond` of them a second, and
    // returns at once; floodDone() tells when the last one was written.
    void flood(int count, int perSecond) {
        std::lock_guard lock(m_mutex);
        m_floodCount = count;
        m_floodRate = perSecond;
        m_floodDone = false;
        m_floodRequested = true;
    }
    bool floodDone() const { return m_floodDone; }
    // Notifications written so far, all floods together.
    qint64 sent() const { return m_sent; }
    // How long the last flood took to write, in seconds.
    double lastFloodSeconds() const { return m_lastFloodSeconds; }

private:
    static QByteArray frame(quint16 status, const QByteArray &payload) {
        return encodeFrame(status, payload);
    }

    void writeAll(const QByteArray &bytes) {
        qsizetype at = 0;
        while (at < bytes.size() && !m_stop) {
            const ssize_t n = ::send(m_connection, bytes.constData() + at,
                                     size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += n;
        }
    }

    void answerRequests() {
        char chunk[4096];
        for (;;) {
            pollfd p{m_connection, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
                return;
            const ssize_t n = ::recv(m_connection, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            m_input.push(QByteArrayView(chunk, n));
            while (std::optional<WireFrame> request = m_input.next())
                writeAll(frame(0, answerTo(request->code, request->payload)));
        }
    }

    QByteArray answerTo(quint16 opcode, const QByteArray &payload) {
        if (opcode != 8)
            return "+ok";
        // Good enough for the calls a session makes: find the op's name.
        const qsizetype at = payload.indexOf("\"op\":\"");
        const QByteArray op =
            at < 0 ? QByteArray() : payload.mid(at + 6, payload.indexOf('"', at + 6) - at - 6);
        std::lock_guard lock(m_mutex);
        return m_answers.value(QString::fromUtf8(op), "{}");
    }

    void runFlood(int count, int perSecond) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        int written = 0;
        while (written < count && !m_stop) {
            const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
            const int due = std::min(count, int(elapsed * perSecond) + 1);
            QByteArray batch;
            for (; written < due; ++written)
                batch += frame(9, "put flood:" + QByteArray::number(m_floodBase + written));
            if (!batch.isEmpty()) {
                writeAll(batch);
                m_sent = m_floodBase + written;
            }
            answerRequests();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        m_lastFloodSeconds = std::chrono::duration<double>(clock::now() - start).count();
    }

    void serve() {
        while (!m_stop && m_connection < 0) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                m_connection = ::accept(m_listener, nullptr, nullptr);
        }
        if (m_connection < 0)
            return;
        const int yes = 1;
        ::setsockopt(m_connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        while (!m_stop) {
            int count = 0;
            int rate = 0;
            {
                std::lock_guard lock(m_mutex);
                if (m_floodRequested) {
                    m_floodRequested = false;
                    count = m_floodCount;
                    rate = m_floodRate;
                }
            }
            if (count > 0) {
                m_floodBase = m_sent.load();
                runFlood(count, rate);
                m_floodDone = true;
                continue;
            }
            answerRequests();
            pollfd p{m_connection, POLLIN, 0};
            ::poll(&p, 1, 2);
        }
    }

    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    std::mutex m_mutex;
    QHash<QString, QByteArray> m_answers;
    bool m_floodRequested = false;
    int m_floodCount = 0;
    int m_floodRate = 0;

    std::atomic<bool> m_floodDone{true};
    std::atomic<qint64> m_sent{0};
    qint64 m_floodBase = 0;
    std::atomic<double> m_lastFloodSeconds{0};
    FrameCutter m_input;
};

} // namespace vesk::test
