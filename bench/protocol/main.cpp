// The protocol benchmarks: one run, every figure side by side with its
// yardstick, then one line per target.

#include "bench_results.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // Sockets and the client need an event loop.
    QCoreApplication app(argc, argv);

    vesk::bench::registerCodecBenchmarks();
    vesk::bench::registerReceivePathBenchmarks();
    vesk::bench::registerPipelineBenchmarks();
    vesk::bench::registerMemoryBenchmarks();

    vesk::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int missed = vesk::bench::printTargets(reporter.results());
    benchmark::Shutdown();
    return missed == 0 ? 0 : 1;
}
