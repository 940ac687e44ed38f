// The development server under load: the server runs on its own thread, as
// it would in its own process, and a plain blocking-socket client sends
// pipelined requests, so that what is measured is the server's side.

#include "devserver/dev_server.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A DevServer living on a thread of its own.
class ServerThread {
public:
    // Builds the server inside the thread's event loop and blocks until it listens, so m_port is
    // set before the constructor returns; port 0 lets the system pick a free one.
    ServerThread() {
        // m_context is the receiver whose lambdas run on m_thread, so the server created in them
        // belongs to that thread.
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                DevServer::Options options;
                options.port = 0;
                // Debug commands are on because Fixture fills the store with one.
                options.debugCommands = true;
                m_server = new DevServer(options);
                if (!m_server->listen())
                    qFatal("the development server did not start: %s",
                           qPrintable(m_server->errorString()));
                // Written on the server thread and read by port() only after the blocking call has
                // returned.
                m_port = m_server->port();
            },
            Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread while that thread's loop still runs; quitting first
    // would leave no loop to run the deletion.
    ~ServerThread() {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;
    DevServer *m_server = nullptr;
    quint16 m_port = 0;
};

// A blocking client that writes many requests and then reads their answers.
class PipelineClient {
public:
    explicit PipelineClient(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
        // TCP_NODELAY keeps a single small frame, as in getRoundTrip, from being held back to
        // merge with later writes.
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~PipelineClient() { ::close(m_fd); }

    // A frame is a 4-byte big-endian length counting the 2-byte code plus the payload, then the
    // code, then the payload: a 30-byte payload gives length 32 and 36 bytes in all.
    static void appendFrame(std::string &out, quint16 opcode, const std::string &payload) {
        const quint32 length = htonl(static_cast<quint32>(payload.size() + 2));
        const quint16 code = htons(opcode);
        out.append(reinterpret_cast<const char *>(&length), 4);
        out.append(reinterpret_cast<const char *>(&code), 2);
        out += payload;
    }

    // Sends the frames, then reads one answer per frame; returns the bytes answered.
    size_t exchange(const std::string &frames, size_t count) {
        // Every frame is written before any answer is read, so the server receives the batch
        // pipelined.
        writeAll(frames);
        size_t bytes = 0;
        for (size_t i = 0; i < count; ++i) {
            unsigned char header[6];
            readAll(header, 6);
            quint32 length;
            std::memcpy(&length, header, 4);
            length = ntohl(length);
            quint16 status;
            std::memcpy(&status, header + 4, 2);
            // An answer with status 1 ends the benchmark with an exception.
            if (ntohs(status) == 1)
                throw std::runtime_error("the server refused a request");
            // The payload is read whole and dropped into the reused buffer; length - 2 leaves out
            // the status already read.
            m_payload.resize(length - 2);
            readAll(m_payload.data(), m_payload.size());
            // Adds the 4-byte length field, so the sum is each answer's full size on the wire.
            bytes += length + 4;
        }
        return bytes;
    }

private:
    void writeAll(const std::string &bytes) {
        size_t sent = 0;
        // send may take fewer bytes than offered, so it loops; zero or an error throws.
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, 0);
            if (n <= 0)
                throw std::runtime_error("send failed");
            sent += static_cast<size_t>(n);
        }
    }
    void readAll(void *into, size_t size) {
        auto *p = static_cast<char *>(into);
        // recv returns once any bytes arrive, so it loops until exactly size bytes are in.
        while (size > 0) {
            const ssize_t n = ::recv(m_fd, p, size, 0);
            if (n <= 0)
                throw std::runtime_error("the server closed the connection");
            p += n;
            size -= static_cast<size_t>(n);
        }
    }

    int m_fd = -1;
    std::vector<char> m_payload;
};

// Requests in each pipelined batch of getCalls and putCalls.
constexpr size_t kBatch = 1000;

std::string keyName(size_t i) {
    char name[32];
    // Pads to seven digits: 4242 becomes "key:0004242", the key getRoundTrip asks for.
    std::snprintf(name, sizeof name, "key:%07zu", i);
    return name;
}

// One server filled with the given number of keys per benchmark family, kept
// for all its runs so that filling is not measured.
struct Fixture {
    // server is declared before client, so it is built first and client can take its port; the
    // fill is answered before any run.
    explicit Fixture(size_t keys) : client(server.port()) {
        std::string frame;
        PipelineClient::appendFrame(frame, 3, "debug fill " + std::to_string(keys) + " key:");
        client.exchange(frame, 1);
    }
    ServerThread server;
    PipelineClient client;
};

Fixture &withKeys(size_t keys) {
    static std::unique_ptr<Fixture> fixture;
    static size_t filled = 0;
    // Each family asks for its count; the three 100k families share one server and the two 1M
    // scans another. reset() comes first so the old server is gone before the new one is built.
    if (!fixture || filled != keys) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(keys);
        filled = keys;
    }
    return *fixture;
}

void getCalls(benchmark::State &state) {
    Fixture &fixture = withKeys(100000);
    // A fixed seed gives the same batch in every run; the frames are built once, outside the timed
    // loop.
    std::mt19937 random(1);
    std::string frames;
    for (size_t i = 0; i < kBatch; ++i)
        PipelineClient::appendFrame(
            frames, 8, R"({"op":"get","key":")" + keyName(random() % 100000) + R"("})");
    // One iteration sends the whole batch and waits for all its answers, hence iterations × kBatch
    // items.
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.client.exchange(frames, kBatch));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}

void putCalls(benchmark::State &state) {
    Fixture &fixture = withKeys(100000);
    // Same as getCalls with another seed; every put carries the same small object.
    std::mt19937 random(2);
    std::string frames;
    for (size_t i = 0; i < kBatch; ++i)
        PipelineClient::appendFrame(
            frames, 8,
            R"({"op":"put","key":")" + keyName(random() % 100000) +
                R"(","type":"object","value":{"name":"Ann","role":"editor","age":41},"mode":"update"})");
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.client.exchange(frames, kBatch));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}

void getRoundTrip(benchmark::State &state) {
    Fixture &fixture = withKeys(100000);
    std::string frame;
    PipelineClient::appendFrame(frame, 8, R"({"op":"get","key":"key:0004242"})");
    // One request per iteration: this measures one round trip, not pipelined throughput.
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.client.exchange(frame, 1));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void scanThousandOfAMillion(benchmark::State &state) {
    Fixture &fixture = withKeys(1000000);
    std::string frame;
    // key:0004000 to key:0004999.
    PipelineClient::appendFrame(frame, 8, R"({"op":"scan","pattern":"key:0004*","limit":1000})");
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.client.exchange(frame, 1));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void scanFirstThousandOfAMillion(benchmark::State &state) {
    Fixture &fixture = withKeys(1000000);
    std::string frame;
    PipelineClient::appendFrame(frame, 8, R"({"op":"scan","pattern":"*","limit":1000})");
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.client.exchange(frame, 1));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

} // namespace

// Real time, since the work runs on the server thread rather than the benchmark's.
BENCHMARK(getCalls)->Name("get, 1000 pipelined, 100k keys")->UseRealTime();
BENCHMARK(putCalls)->Name("put, 1000 pipelined, 100k keys")->UseRealTime();
BENCHMARK(getRoundTrip)->Name("get, one at a time, 100k keys")->UseRealTime();
BENCHMARK(scanThousandOfAMillion)->Name("scan key:0004* (1000 of 1M keys)")->UseRealTime();
BENCHMARK(scanFirstThousandOfAMillion)->Name("scan * limit 1000 (of 1M keys)")->UseRealTime();

int main(int argc, char **argv) {
    // The application object exists before the first fixture starts a server thread.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
