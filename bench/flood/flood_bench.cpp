// vesk_flood_bench [SECONDS [PER_SECOND]]: floods a loaded session with pushed
// changes (default 10 s at 10,000 a second) and measures how late a
// zero-length timer runs meanwhile, against an idle run of the same length.

#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "state/session.h"
#include "support/flood_peer.h"
#include "support/process_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// Runs the event loop until `done` holds (checked every few milliseconds).
void runUntil(const std::function<bool()> &done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    if (!done())
        loop.exec();
}

// A zero-length timer armed again every time it runs; the delay of each run
// is the time from arming to running.
class LoopProbe {
public:
    // Room for every run, written once up front, so the probe's own memory
    // (heap and resident) does not grow while the flood's is measured.
    LoopProbe() : m_delaysUs(size_t(1) << 22, 0) {}

    void start() {
        m_running = true;
        arm();
    }
    void stop() { m_running = false; }

    qint64 runs() const { return qint64(m_runs); }
    double largestMs() const {
        if (m_runs == 0)
            return 0;
        return *std::max_element(m_delaysUs.begin(), m_delaysUs.begin() + m_runs) / 1000.0;
    }
    double percentileMs(double p) const {
        if (m_runs == 0)
            return 0;
        std::vector<qint64> sorted(m_delaysUs.begin(), m_delaysUs.begin() + m_runs);
        std::sort(sorted.begin(), sorted.end());
        return sorted[size_t(p * double(sorted.size() - 1))] / 1000.0;
    }

private:
    void arm() {
        m_armed.start();
        QTimer::singleShot(0, [this] {
            // The run already armed when the probe stopped is not counted.
            if (!m_running)
                return;
            if (m_runs < m_delaysUs.size())
                m_delaysUs[m_runs++] = m_armed.nsecsElapsed() / 1000;
            arm();
        });
    }

    QElapsedTimer m_armed;
    std::vector<qint64> m_delaysUs;
    size_t m_runs = 0;
    bool m_running = false;
};

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = args.size() > 1 ? args[1].toInt() : 10;
    const int perSecond = args.size() > 2 ? args[2].toInt() : 10000;
    const int total = seconds * perSecond;

    FloodPeer peer;
    peer.answer("whoami",
                R"({"user":"ann","role":"editor","workspace":"default","version":"2.1.0"})");
    peer.answer("workspaces", R"({"workspaces":[{"name":"default","access":"write"}]})");
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, peer.port());
    if (!socket->waitForConnected(5000)) {
        std::fprintf(stderr, "vesk_flood_bench: cannot reach the flood peer\n");
        return 1;
    }
    Session session(std::make_unique<VeskClient>(socket), QStringLiteral("localhost"), peer.port());
    vesk::waitFor(session.load());

    qint64 received = 0;
    // Sampled once a second's worth has arrived: the feed is full by then.
    qint64 rssFull = 0;
    qint64 heapFull = 0;
    QObject::connect(session.client(), &VeskClient::notification, &session, [&] {
        if (++received == perSecond) {
            rssFull = residentBytes();
            heapFull = heapInUse();
        }
    });
    int largestFeed = 0;
    QObject::connect(&session, &Session::changed, &session,
                     [&] { largestFeed = std::max(largestFeed, session.activityCount()); });

    // Baseline: the same session, idle, for the same time.
    LoopProbe idle;
    QElapsedTimer clock;
    idle.start();
    clock.start();
    runUntil([&] { return clock.elapsed() >= seconds * 1000; });
    idle.stop();

    LoopProbe flooded;
    const qint64 rssBefore = residentBytes();
    const qint64 heapBefore = heapInUse();
    const int revisionBefore = session.revision();

    flooded.start();
    clock.restart();
    peer.flood(total, perSecond);
    runUntil([&] { return peer.floodDone() && received == peer.sent(); });
    const double receiveSeconds = clock.elapsed() / 1000.0;
    flooded.stop();
    // The debounce ends after the last change.
    runUntil([&] {
        return session.revision() != revisionBefore ||
               clock.elapsed() > receiveSeconds * 1000 + 5000;
    });
    const qint64 rssAfter = residentBytes();
    const qint64 heapAfter = heapInUse();

    std::printf("flood: %lld notifications written in %.2f s (%.0f a second), received in %.2f s\n",
                peer.sent(), peer.lastFloodSeconds(), peer.sent() / peer.lastFloodSeconds(),
                receiveSeconds);
    std::printf(
        "zero-length timer, idle %d s vs flooded: largest delay %.2f ms vs %.2f ms (x%.1f), "
        "99th percentile %.3f ms vs %.3f ms (x%.1f), runs %lld vs %lld\n",
        seconds, idle.largestMs(), flooded.largestMs(),
        ratio(flooded.largestMs(), idle.largestMs()), idle.percentileMs(0.99),
        flooded.percentileMs(0.99), ratio(flooded.percentileMs(0.99), idle.percentileMs(0.99)),
        idle.runs(), flooded.runs());
    std::printf(
        "touches: %d (one, after the last change); activity: %d items, never more than %d\n",
        session.revision() - revisionBefore, session.activityCount(), largestFeed);
    std::printf("memory: resident %.1f MiB before, %.1f MiB after the first second (feed full), "
                "%.1f MiB at the "
                "end (%+.2f since the feed was full); heap %.2f MiB, %.2f MiB, %.2f MiB (%+.3f)\n",
                rssBefore / double(MiB), rssFull / double(MiB), rssAfter / double(MiB),
                (rssAfter - rssFull) / double(MiB), heapBefore / double(MiB),
                heapFull / double(MiB), heapAfter / double(MiB),
                (heapAfter - heapFull) / double(MiB));
    session.dispose();
    return 0;
}
