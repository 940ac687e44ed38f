#pragma once

// A peer for the benchmarks in a thread of its own that answers every
// request at once. A server reads a request while it arrives; the scripted
// peer, sharing the program's event loop, can take the bytes of a large one
// only between the program's own work (a redraw of the window included),
// which a server never waits for. It notes when each request has arrived
// whole.

#include "protocol/frame_encoder.h"
#include "support/frame_cutter.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vesk::bench {

class ThreadPeer {
public:
    using Answer = std::function<QByteArray(const QByteArray &request)>;

    explicit ThreadPeer(Answer answer) : m_answer(std::move(answer)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, (sockaddr *)&address, sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, (sockaddr *)&address, &length) != 0) {
            std::fprintf(stderr, "bench: no port for the peer\n");
            std::exit(2);
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ThreadPeer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (const int connection = m_connection.load(); connection >= 0)
            ::shutdown(connection, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        if (m_connection >= 0)
            ::close(m_connection);
    }

    quint16 port() const { return m_port; }
    qsizetype requestCount() const { return m_count.load(); }
    // When request i (from 0, the hello first) had arrived whole.
    std::chrono::steady_clock::time_point arrival(qsizetype i) const {
        std::lock_guard lock(m_mutex);
        return m_arrivals.at(size_t(i));
    }

private:
    void serve() {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        m_connection = connection;
        test::FrameCutter cutter;
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            cutter.push(QByteArrayView(buffer.data(), qsizetype(got)));
            while (std::optional<test::WireFrame> frame = cutter.next()) {
                {
                    std::lock_guard lock(m_mutex);
                    m_arrivals.push_back(std::chrono::steady_clock::now());
                }
                ++m_count;
                const QByteArray answer = frame->code == 1
                                              ? QByteArray("VazaRI 2.1.0 (test)\nversion=2.1.0")
                                              : m_answer(frame->payload);
                const QByteArray bytes = encodeFrame(0, answer);
                for (qsizetype sent = 0; sent < bytes.size();) {
                    const ssize_t n = ::send(connection, bytes.constData() + sent,
                                             size_t(bytes.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += n;
                }
            }
        }
    }

    Answer m_answer;
    int m_listener = -1;
    std::atomic<int> m_connection = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::chrono::steady_clock::time_point> m_arrivals;
    std::atomic<qsizetype> m_count = 0;
};

} // namespace vesk::bench
