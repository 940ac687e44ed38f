/*
 * Loopback TCP plumbing for the benchmarks. PeerThread listens on a port chosen by the kernel and
 * serves exactly one accepted connection on its own thread. serveEcho answers each request frame
 * with a status-0 frame that carries the same body. StreamPeer writes its fixed stream once for
 * each go(), and waitSent lets the caller wait until those writes are done. Client sockets, raw or
 * Qt, are opened with Nagle's delay turned off.
 */
#include "loopback.h"

#include <QHostAddress>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace vesk::bench {

// Loops over partial sends; an error or a zero-byte send returns false. MSG_NOSIGNAL turns a write
// to a closed peer into an error instead of SIGPIPE.
bool sendAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

namespace {

sockaddr_in loopbackAddress(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void setNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

} // namespace

// The caller owns and closes the returned descriptor; a failed connect throws.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the benchmark peer");
    setNoDelay(fd);
    return fd;
}

// The socket has no parent, so the caller owns it.
QTcpSocket *qtSocketTo(quint16 port) {
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        throw std::runtime_error("cannot connect to the benchmark peer");
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket;
}

PeerThread::PeerThread(std::function<void(int fd)> serve) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose; getsockname then reads back the chosen port for m_port.
    sockaddr_in address = loopbackAddress(0);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 1) != 0)
        throw std::runtime_error("cannot listen for the benchmark peer");
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Only a single connection is ever accepted; serve runs on it, and the connection is closed
    // when serve returns.
    m_thread = std::thread([fd = m_listenFd, serve = std::move(serve)] {
        const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        setNoDelay(connection);
        serve(connection);
        ::close(connection);
    });
}

PeerThread::~PeerThread() {
    // Wakes an accept that never got its client.
    ::shutdown(m_listenFd, SHUT_RDWR);
    // Joining before closing keeps the thread from still using the listening descriptor after it
    // is closed.
    m_thread.join();
    ::close(m_listenFd);
}

void serveEcho(int fd) {
    std::vector<char> in(256 * 1024);
    QByteArray pending;
    QByteArray out;
    for (;;) {
        const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
        if (n <= 0)
            return;
        pending.append(in.data(), n);
        qsizetype p = 0;
        // A frame is a 4-byte length, counting everything after it, followed by a 2-byte status,
        // so a whole frame needs length + 4 bytes. A request of length 258 is answered with header
        // 258, status 0 and its 256 body bytes.
        while (pending.size() - p >= 6) {
            const quint32 length = qFromBigEndian<quint32>(pending.constData() + p);
            if (pending.size() - p < qsizetype(length) + 4)
                break;
            char header[6];
            qToBigEndian<quint32>(length, header);
            qToBigEndian<quint16>(0, header + 4);
            out.append(header, 6);
            out.append(pending.constData() + p + 6, length - 2);
            p += 4 + length;
        }
        // Consumed frames are dropped, and a partial frame stays for the next recv.
        pending.remove(0, p);
        if (!out.isEmpty()) {
            if (!sendAll(fd, out.constData(), size_t(out.size())))
                return;
            out.clear();
        }
    }
}

StreamPeer::StreamPeer(QByteArray stream) : m_stream(std::move(stream)) {
    // The serve callback captures this, so m_stream must already be set; the member order here
    // guarantees that.
    m_peer = std::make_unique<PeerThread>([this](int fd) { serve(fd); });
}

// m_stop is set before m_peer.reset() joins the thread, so a serve loop waiting for a round wakes
// and returns.
StreamPeer::~StreamPeer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_peer.reset();
}

void StreamPeer::go() {
    {
        std::lock_guard lock(m_mutex);
        // m_rounds is how many rounds serve still owes. m_started is the running total of rounds
        // requested, which waitSent compares with m_sent.
        ++m_rounds;
        ++m_started;
    }
    m_wake.notify_all();
}

void StreamPeer::waitSent() {
    // Bounded, should the socket hold less than a round after all: the rest
    // then arrives while the client reads.
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::seconds(2), [&] { return m_stop || m_sent == m_started; });
}

void StreamPeer::serve(int fd) {
    std::vector<char> sink(256 * 1024);
    const qsizetype chunk = 64 * 1024;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Blocks until a round is requested or the peer is stopping; stopping wins even when
            // rounds are pending.
            m_wake.wait(lock, [&] { return m_stop || m_rounds > 0; });
            if (m_stop)
                return;
            --m_rounds;
        }
        // Blocking writes: the client never blocks on its own writes (Qt
        // buffers them), so the requests it sends meanwhile cannot stall this.
        for (qsizetype at = 0; at < m_stream.size(); at += chunk)
            if (!sendAll(fd, m_stream.constData() + at,
                         size_t(std::min(chunk, m_stream.size() - at))))
                return;
        {
            std::lock_guard lock(m_mutex);
            // Counts a round once all of it is written into the socket, not once the client has
            // read it.
            ++m_sent;
        }
        m_wake.notify_all();
        // Discards, without blocking, whatever the client has sent, so that its requests do not
        // fill this side's receive buffer.
        while (::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
        }
    }
}

} // namespace vesk::bench
