/*
 * Collects Google Benchmark results and checks them against targets. CollectingReporter shows only
 * medians, or single runs, on the console and stores each run's counters under its registered
 * name. printTargets reads those stored counters through TargetPrinter to print a side-by-side
 * table and then one met/missed line per target. The name helpers build the same strings used at
 * registration, so a lookup finds a benchmark only when the two agree exactly.
 */
#include "bench_results.h"

#include <cstdio>
#include <optional>

namespace vesk::bench {

// The payload size is the last name component, e.g. codecName(256) gives "codec/64KiB_chunks/256".
std::string codecName(int payloadSize) {
    return "codec/64KiB_chunks/" + std::to_string(payloadSize);
}
std::string codecLargeChunkName(int payloadSize) {
    return "codec/4MiB_chunks/" + std::to_string(payloadSize);
}
std::string hiredisName(int payloadSize) {
    return "hiredis_reader/64KiB_chunks/" + std::to_string(payloadSize);
}
std::string receivePathName(int payloadSize) {
    return "receive_path/vesk_client/" + std::to_string(payloadSize);
}

bool CollectingReporter::ReportContext(const Context &context) {
    return ConsoleReporter::ReportContext(context);
}

void CollectingReporter::ReportRuns(const std::vector<Run> &runs) {
    // With repetitions only the medians are shown and counted: the
    // repetitions are interleaved with those of the other benchmarks, so the
    // median of each side of a ratio saw the same machine.
    std::vector<Run> kept;
    for (const Run &run : runs) {
        // Failed runs, such as one that called SkipWithError, are neither shown nor stored, so
        // their targets later print "not measured".
        if (run.error_occurred)
            continue;
        // Of the aggregate rows only the median survives; plain rows survive only when the
        // benchmark was not repeated, so individual repetitions are dropped.
        if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                              : run.repetitions <= 1)
            kept.push_back(run);
    }
    // A batch with nothing left prints nothing at all.
    if (kept.empty())
        return;
    ConsoleReporter::ReportRuns(kept);
    for (const Run &run : kept) {
        // Keyed by the registered name alone, without "/real_time" and the like.
        auto &stored = m_results[run.run_name.function_name];
        // A later report under the same name replaces the earlier counters instead of merging with
        // them.
        stored.clear();
        for (const auto &[name, counter] : run.counters)
            stored[name] = counter.value;
    }
}

namespace {

class TargetPrinter {
public:
    explicit TargetPrinter(const std::map<std::string, std::map<std::string, double>> &results)
        : m_results(results) {}

    // A missing benchmark, a missing counter or a value of zero or below all count as not
    // measured, so a ratio built from these values never divides by zero.
    std::optional<double> get(const std::string &benchmark, const std::string &counter) const {
        const auto b = m_results.find(benchmark);
        if (b == m_results.end())
            return std::nullopt;
        const auto c = b->second.find(counter);
        if (c == b->second.end() || c->second <= 0)
            return std::nullopt;
        return c->second;
    }

    // One target line; a figure that was not measured (filtered out or
    // failed) says so instead.
    void target(const std::string &name, std::optional<double> value, const char *op, double limit,
                const char *unit) {
        if (!value) {
            std::printf("target %s: not measured (wanted %s %g%s) missed\n", name.c_str(), op,
                        limit, unit);
            ++m_missed;
            return;
        }
        // Any op other than ">=" and "<=" is taken as a strict "<". For example, 1.15 against "<="
        // 1.2 is met, and 32 against "<" 32 is missed.
        const bool met = std::string(op) == ">="   ? *value >= limit
                         : std::string(op) == "<=" ? *value <= limit
                                                   : *value < limit;
        std::printf("target %s: %.2f%s (wanted %s %g%s) %s\n", name.c_str(), *value, unit, op,
                    limit, unit, met ? "met" : "missed");
        if (!met)
            ++m_missed;
    }

    int missed() const { return m_missed; }

private:
    const std::map<std::string, std::map<std::string, double>> &m_results;
    int m_missed = 0;
};

// If either side is missing, the ratio is missing too, and the target reports it as not measured.
std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
    if (!a || !b)
        return std::nullopt;
    return *a / *b;
}

// A missing figure shows as 0 in the table; the target lines still flag it.
double millions(std::optional<double> v) {
    return v.value_or(0) / 1e6;
}

} // namespace

int printTargets(const std::map<std::string, std::map<std::string, double>> &results) {
    TargetPrinter t(results);

    std::printf("\nmedians; frames per second, side by side (millions):\n");
    std::printf("  %-8s %12s %12s %8s %12s %8s %16s\n", "payload", "codec", "hiredis", "ratio",
                "full path", "ratio", "4MiB/64KiB cost");
    // The last column divides the codec's bytes per second with 64 KiB chunks by those with 4 MiB
    // chunks, so it is the relative cost per byte of the large chunks. For example, 1200 MB/s
    // against 1000 MB/s gives 1.20x.
    for (const int size : payloadSizes) {
        const auto codec = t.get(codecName(size), "items_per_second");
        const auto hiredis = t.get(hiredisName(size), "items_per_second");
        const auto full = t.get(receivePathName(size), "items_per_second");
        const auto perByte = ratio(t.get(codecName(size), "bytes_per_second"),
                                   t.get(codecLargeChunkName(size), "bytes_per_second"));
        std::printf("  %-8s %12.2f %12.2f %7.2fx %12.2f %7.2fx %15.2fx\n",
                    (std::to_string(size) + " B").c_str(), millions(codec), millions(hiredis),
                    ratio(codec, hiredis).value_or(0), millions(full),
                    ratio(full, hiredis).value_or(0), perByte.value_or(0));
    }
    const auto pipelined = t.get(pipelineName, "items_per_second");
    const auto plain = t.get(plainPipelineName, "items_per_second");
    std::printf("pipelined JSON calls per second, %d in flight: vesk client %.0f, plain blocking "
                "client %.0f\n",
                callsInFlight, pipelined.value_or(0), plain.value_or(0));
    const auto memory = t.get(memoryName, "heap_MB");
    std::printf("%d waiting requests: %.1f MB of heap (%.0f bytes each), %.1f MB resident\n\n",
                waitingRequests, memory.value_or(0),
                t.get(memoryName, "heap_bytes_per_request").value_or(0),
                t.get(memoryName, "rss_MB").value_or(0));

    // The codec must cut frames at least twice as fast as the hiredis reader for every payload
    // size.
    for (const int size : payloadSizes)
        t.target("codec_vs_hiredis_" + std::to_string(size) + "B",
                 ratio(t.get(codecName(size), "items_per_second"),
                       t.get(hiredisName(size), "items_per_second")),
                 ">=", 2, "x");
    for (const int size : payloadSizes)
        t.target("receive_path_vs_hiredis_" + std::to_string(size) + "B",
                 ratio(t.get(receivePathName(size), "items_per_second"),
                       t.get(hiredisName(size), "items_per_second")),
                 ">=", 1, "x");
    // Large chunks may cost at most 20% more per byte than small ones.
    for (const int size : payloadSizes)
        t.target("cost_per_byte_4MiB_vs_64KiB_chunks_" + std::to_string(size) + "B",
                 ratio(t.get(codecName(size), "bytes_per_second"),
                       t.get(codecLargeChunkName(size), "bytes_per_second")),
                 "<=", 1.2, "x");
    t.target("pipelined_calls_vs_plain_client", ratio(pipelined, plain), ">=", 0.9, "x");
    // The limit is strict: exactly 32 MB misses.
    t.target("memory_of_100000_waiting_requests", memory, "<", 32, " MB");
    // Unmeasured targets are included in the count of misses.
    return t.missed();
}

} // namespace vesk::bench
