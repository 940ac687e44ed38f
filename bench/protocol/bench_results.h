#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vesk::bench {

inline constexpr int payloadSizes[] = {16, 256, 4096};
inline constexpr long chunkSmall = 64 * 1024;
inline constexpr long chunkLarge = 4 * 1024 * 1024;
inline constexpr int callsInFlight = 1000;
inline constexpr int waitingRequests = 100000;

// Benchmark names, shared by the registrations and the target lines.
std::string codecName(int payloadSize);
std::string codecLargeChunkName(int payloadSize);
std::string hiredisName(int payloadSize);
std::string receivePathName(int payloadSize);
inline const std::string pipelineName = "pipeline/vesk_client";
inline const std::string plainPipelineName = "pipeline/plain_blocking_client";
inline const std::string memoryName = "memory/waiting_requests";

void registerCodecBenchmarks();
void registerReceivePathBenchmarks();
void registerPipelineBenchmarks();
void registerMemoryBenchmarks();

// Shows the usual table (the medians, when runs are repeated) and keeps the
// same figures for the targets.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;

    // counter name -> value, by benchmark name
    const std::map<std::string, std::map<std::string, double>> &results() const {
        return m_results;
    }

private:
    std::map<std::string, std::map<std::string, double>> m_results;
};

// Prints the figures side by side, then one line per target; returns how
// many targets were missed.
int printTargets(const std::map<std::string, std::map<std::string, double>> &results);

} // namespace vesk::bench
