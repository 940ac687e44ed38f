// Pipelined JSON calls over loopback against an echo peer: the client with
// a thousand calls in flight, and a plain blocking-socket client doing the
// same exchange with the same JSON library as the yardstick.

#include "bench_results.h"
#include "loopback.h"
#include "protocol/vesk_client.h"

#include <QCoreApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vesk::bench {

namespace {

// Each of the callsInFlight lanes makes this many calls one after another, so a round is
// callsInFlight × 20 calls.
constexpr int callsPerLane = 20;
constexpr int callsPerRound = callsInFlight * callsPerLane;

json::bj::object requestObject(int n) {
    return {{"op", "get"}, {"key", "user:1042"}, {"n", n}};
}

// One of the thousand callers: sends its calls one after another, so the
// thousand together keep a thousand in flight.
QCoro::Task<void> lane(VeskClient &client, int &answered, bool &failed) {
    for (int i = 0; i < callsPerLane; ++i) {
        try {
            // The lane waits for each reply before sending its next call, which is what keeps
            // exactly one call per lane in flight.
            const json::bj::object reply = co_await client.api(requestObject(i));
            if (reply.empty())
                failed = true;
            ++answered;
        } catch (const VeskException &) {
            failed = true;
            co_return;
        }
    }
}

void veskPipeline(benchmark::State &state) {
    PeerThread peer(serveEcho);
    std::unique_ptr<VeskClient> client(new VeskClient(qtSocketTo(peer.port())));
    std::vector<QCoro::Task<void>> lanes;
    lanes.reserve(callsInFlight);
    for (auto _ : state) {
        int answered = 0;
        bool failed = false;
        // Drops the previous round's coroutines, which are all finished once every call of that
        // round was answered.
        lanes.clear();
        for (int i = 0; i < callsInFlight; ++i)
            lanes.push_back(lane(*client, answered, failed));
        // The round ends only when all lanes together have counted callsPerRound answers, or as
        // soon as any lane reports a failure.
        while (answered < callsPerRound && !failed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (failed) {
            state.SkipWithError("a call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * callsPerRound);
}

// Frames a request as a 4-byte big-endian length that counts the 2-byte code plus the body, then
// the code 8, then the JSON body. A 40-byte body gives length 42 and a 46-byte frame.
void appendRequest(std::string &out, int n) {
    const std::string body = json::bj::serialize(requestObject(n));
    char header[6];
    qToBigEndian<quint32>(quint32(body.size() + 2), header);
    qToBigEndian<quint16>(8, header + 4);
    out.append(header, 6);
    out += body;
}

void plainPipeline(benchmark::State &state) {
    PeerThread peer(serveEcho);
    const int fd = connectTo(peer.port());
    std::vector<char> in(256 * 1024);
    std::string received;
    std::string out;
    json::bj::parse_options options;
    options.max_depth = json::maxDepth;
    for (auto _ : state) {
        int issued = 0;
        int answered = 0;
        out.clear();
        // Fills the pipe up front with callsInFlight requests in one send; each answer later adds
        // one more.
        while (issued < callsInFlight)
            appendRequest(out, issued++ % callsPerLane);
        sendAll(fd, out.data(), out.size());
        out.clear();
        received.clear();
        while (answered < callsPerRound) {
            const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
            if (n <= 0) {
                state.SkipWithError("the connection ended");
                return;
            }
            received.append(in.data(), size_t(n));
            size_t p = 0;
            // A frame needs at least its 6-byte header before the length can be trusted; a frame
            // whose bytes have not all arrived stays in `received` for the next recv.
            while (received.size() - p >= 6) {
                const quint32 length = qFromBigEndian<quint32>(received.data() + p);
                if (received.size() - p < length + 4)
                    break;
                const quint16 status = qFromBigEndian<quint16>(received.data() + p + 4);
                boost::system::error_code ec;
                const json::bj::value reply = json::bj::parse(
                    json::bj::string_view(received.data() + p + 6, length - 2), ec, {}, options);
                // The same checks as a lane: unparsable body, status 1, or an empty or non-object
                // reply all end the benchmark.
                if (ec || status == 1 || !reply.is_object() || reply.get_object().empty()) {
                    state.SkipWithError("a call failed");
                    return;
                }
                ++answered;
                // Replaces each answered call with a new one until callsPerRound have been issued,
                // keeping callsInFlight outstanding.
                if (issued < callsPerRound)
                    appendRequest(out, issued++ % callsPerLane);
                p += 4 + length;
            }
            // Removes only the whole frames consumed, so a partial frame left over starts at
            // offset 0 next time.
            received.erase(0, p);
            // All refills triggered by one recv go out in a single send.
            if (!out.empty()) {
                sendAll(fd, out.data(), out.size());
                out.clear();
            }
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * callsPerRound);
}

} // namespace

// Wall-clock time is used because the work spans the peer's thread and time spent waiting in the
// event loop or in recv.
void registerPipelineBenchmarks() {
    benchmark::RegisterBenchmark(pipelineName.c_str(), veskPipeline)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(plainPipelineName.c_str(), plainPipeline)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace vesk::bench
