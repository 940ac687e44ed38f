// The whole receive path: response frames arriving over a loopback socket,
// read by the client and each one completing the request waiting for it.

#include "bench_results.h"
#include "frame_streams.h"
#include "loopback.h"
#include "protocol/vesk_client.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace vesk::bench {

namespace {

constexpr qsizetype roundBytes = 1024 * 1024;

void receivePath(benchmark::State &state, int payloadSize) {
    const qsizetype count = responsesFor(payloadSize, roundBytes);
    StreamPeer peer(veskResponses(payloadSize, count));
    QTcpSocket *socket = qtSocketTo(peer.port());
    // Room for a whole round in the socket, so that it can be sent before
    // the client reads: what is timed is the client's own work from the
    // socket to the replies, not how often the two threads wake each other.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * roundBytes);
    std::unique_ptr<VeskClient> client(new VeskClient(socket));
    std::vector<Pending<Frame>> waiting;
    waiting.reserve(size_t(count));
    const QByteArray request = "stats";
    for (auto _ : state) {
        // Sending the requests is not what is measured here.
        state.PauseTiming();
        waiting.clear();
        for (qsizetype i = 0; i < count; ++i)
            waiting.push_back(client->call(3, request));
        peer.go();
        peer.waitSent();
        state.ResumeTiming();

        while (!waiting.back().isDone()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (client->isClosed()) {
                state.SkipWithError("the connection ended");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * (payloadSize + 6));
}

} // namespace

void registerReceivePathBenchmarks() {
    for (const int size : payloadSizes)
        benchmark::RegisterBenchmark(receivePathName(size).c_str(), receivePath, size)
            ->Unit(benchmark::kMillisecond);
}

} // namespace vesk::bench
