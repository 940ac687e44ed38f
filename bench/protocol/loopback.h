#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vesk::bench {

// Blocking loopback sockets for the peers and the plain client: no Qt, so
// the peer's own cost stays off the measured thread.

bool sendAll(int fd, const char *data, size_t size);
// A blocking TCP connection to 127.0.0.1:port with no-delay set.
int connectTo(quint16 port);
// A Qt socket connected to 127.0.0.1:port with no-delay set, for a client.
QTcpSocket *qtSocketTo(quint16 port);

// One peer on 127.0.0.1: accepts a single connection on its own thread and
// runs `serve` on it until the client hangs up.
class PeerThread {
public:
    explicit PeerThread(std::function<void(int fd)> serve);
    ~PeerThread();
    PeerThread(const PeerThread &) = delete;
    PeerThread &operator=(const PeerThread &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Answers every request frame with a response frame carrying the same
// payload (status 0): the least a server can do.
void serveEcho(int fd);

// Sends a prepared byte stream each time it is told to, in 64 KiB writes,
// and throws away whatever the client sends.
class StreamPeer {
public:
    explicit StreamPeer(QByteArray stream);
    ~StreamPeer();

    quint16 port() const { return m_peer->port(); }
    void go();
    // Waits until the stream of the last go() is all written.
    void waitSent();

private:
    void serve(int fd);

    QByteArray m_stream;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_rounds = 0;
    int m_sent = 0;
    int m_started = 0;
    bool m_stop = false;
    std::unique_ptr<PeerThread> m_peer;
};

} // namespace vesk::bench
