// What a hundred thousand requests waiting for their answers cost: heap in
// use (every allocation, Qt's and ours, goes through malloc) and resident
// memory, measured around the calls.

#include "bench_results.h"
#include "loopback.h"
#include "protocol/vesk_client.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vesk::bench {

namespace {

size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

void waitingRequestsMemory(benchmark::State &state) {
    // A peer that reads every request and never answers.
    auto received = std::make_shared<std::atomic<qint64>>(0);
    PeerThread peer([received](int fd) {
        std::vector<char> sink(256 * 1024);
        ssize_t n;
        while ((n = ::recv(fd, sink.data(), sink.size(), 0)) > 0)
            *received += n;
    });
    std::unique_ptr<VeskClient> client(new VeskClient(qtSocketTo(peer.port())));
    const QByteArray request = R"({"op":"get","key":"user:1042"})";
    const qint64 expected = qint64(waitingRequests) * (6 + request.size());
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const size_t heapBefore = heapInUse();
        const double residentBefore = residentBytes();

        std::vector<Pending<Frame>> waiting;
        waiting.reserve(waitingRequests);
        for (int i = 0; i < waitingRequests; ++i)
            waiting.push_back(client->call(8, request));
        // Once the peer has every request, nothing of them sits in the
        // socket's write buffer: what remains is the waiting itself.
        while (*received < expected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);

        const double heap = double(heapInUse()) - double(heapBefore);
        state.counters["heap_MB"] = heap / 1e6;
        state.counters["heap_bytes_per_request"] = heap / waitingRequests;
        state.counters["rss_MB"] = (residentBytes() - residentBefore) / 1e6;
        if (client->pendingCount() != waitingRequests)
            state.SkipWithError("requests were lost");
    }
}

} // namespace

void registerMemoryBenchmarks() {
    benchmark::RegisterBenchmark(memoryName.c_str(), waitingRequestsMemory)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace vesk::bench
