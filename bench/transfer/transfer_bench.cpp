// Moving 100,000 small keys from one workspace to another: the export and
// import the program ships (exportKeys into memory, then importKeys), against
// a plain loop written here that reads every name with one large scan and
// then pipelines a "get" for each and a "put" for each. Both run against the
// same development server, in alternating order, five times; the medians
// count.

#include "common/bench_figures.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "state/key_export.h"
#include "state/key_import.h"
#include "support/devserver_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

using namespace vesk;
using vesk::bench::median;
namespace bj = json::bj;

namespace {

constexpr int keyCount = 100000;
constexpr int repetitions = 5;
constexpr int inFlight = 256;

void mustRun(VeskClient &client, const QString &command) {
    const ExecResult result = QCoro::waitFor(client.exec(command));
    if (!result.ok()) {
        std::fprintf(stderr, "vesk_transfer_bench: %s: %s\n", qPrintable(command),
                     qPrintable(result.text()));
        std::exit(1);
    }
}

// The shipped path: every key of "source" as JSON Lines, then those lines
// into `target`.
qint64 shipped(VeskClient &client, const QString &target) {
    QElapsedTimer clock;
    clock.start();
    mustRun(client, "workspace switch source");
    std::vector<QByteArray> lines;
    lines.reserve(keyCount);
    ExportHooks out;
    out.write = [&lines](const QByteArray &line) { lines.push_back(line); };
    const ExportOutcome exported = QCoro::waitFor(exportKeys(&client, "*", std::move(out)));
    mustRun(client, "workspace switch " + target);
    size_t next = 0;
    ImportHooks in;
    in.nextLine = [&lines, &next]() -> std::optional<QByteArray> {
        if (next >= lines.size())
            return std::nullopt;
        QByteArray line = std::move(lines[next++]);
        line.chop(1);
        return line;
    };
    in.report = [](qint64, const QString &message) {
        std::fprintf(stderr, "vesk_transfer_bench: %s\n", qPrintable(message));
    };
    const ImportOutcome imported =
        QCoro::waitFor(importKeys(&client, ImportMode::Upsert, false, std::move(in)));
    if (exported.exported != keyCount || imported.written != keyCount) {
        std::fprintf(stderr, "vesk_transfer_bench: moved %lld of %d keys\n",
                     static_cast<long long>(imported.written), keyCount);
        std::exit(1);
    }
    return clock.nsecsElapsed();
}

// The yardstick: one scan for the names, then a window of calls in flight,
// first "get" for every key, then "put" for every key.
QCoro::Task<void> plainLoop(VeskClient &client, QString target) {
    bj::object scan{{"op", "scan"}, {"pattern", "*"}, {"limit", keyCount}};
    const bj::object names = co_await client.api(std::move(scan));
    std::vector<bj::object> values;
    values.reserve(keyCount);
    std::deque<QCoro::Task<bj::object>> window;
    const bj::array &rows = names.at("keys").as_array();
    for (size_t i = 0; i < rows.size() || !window.empty();) {
        while (i < rows.size() && window.size() < inFlight) {
            bj::object get{{"op", "get"}, {"key", rows[i].as_object().at("key")}};
            window.push_back(client.api(std::move(get)));
            ++i;
        }
        QCoro::Task<bj::object> pending = std::move(window.front());
        window.pop_front();
        values.push_back(co_await pending);
    }
    const ExecResult switched = co_await client.exec("workspace switch " + target);
    if (!switched.ok())
        throw VeskException(switched.text());
    for (size_t i = 0; i < values.size() || !window.empty();) {
        while (i < values.size() && window.size() < inFlight) {
            bj::object put{{"op", "put"},
                           {"key", values[i].at("key")},
                           {"type", values[i].at("type")},
                           {"value", values[i].at("value")},
                           {"mode", "upsert"}};
            window.push_back(client.api(std::move(put)));
            ++i;
        }
        QCoro::Task<bj::object> pending = std::move(window.front());
        window.pop_front();
        co_await pending;
    }
}

qint64 plain(VeskClient &client, const QString &target) {
    QElapsedTimer clock;
    clock.start();
    mustRun(client, "workspace switch source");
    QCoro::waitFor(plainLoop(client, target));
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    DevServerProcess server({QStringLiteral("--debug-commands")});
    if (!server.start()) {
        std::fprintf(stderr, "vesk_transfer_bench: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::unique_ptr<VeskClient> client = QCoro::waitFor(
        VeskClient::connect("127.0.0.1", server.port(), "vesk", "", false, std::nullopt, {}));
    mustRun(*client, "workspace create source");
    mustRun(*client, "workspace switch source");
    mustRun(*client, "debug fill " + QString::number(keyCount) + " key:");

    std::vector<double> shippedRates;
    std::vector<double> plainRates;
    for (int round = 0; round < repetitions; ++round) {
        const QString a = "shipped" + QString::number(round);
        const QString b = "plain" + QString::number(round);
        mustRun(*client, "workspace create " + a);
        mustRun(*client, "workspace create " + b);
        // Alternate which goes first, so that a slower machine moment falls
        // on both alike.
        qint64 shippedNs = 0;
        qint64 plainNs = 0;
        if (round % 2 == 0) {
            shippedNs = shipped(*client, a);
            plainNs = plain(*client, b);
        } else {
            plainNs = plain(*client, b);
            shippedNs = shipped(*client, a);
        }
        shippedRates.push_back(keyCount / (shippedNs / 1e9));
        plainRates.push_back(keyCount / (plainNs / 1e9));
    }

    const double shippedRate = median(shippedRates);
    const double plainRate = median(plainRates);
    const double ratio = shippedRate / plainRate;
    std::printf("transfer: export and import %.0f keys/s, plain get and put loop %.0f keys/s "
                "(%d keys, median of %d)\n",
                shippedRate, plainRate, keyCount, repetitions);
    return bench::reportTarget("transfer_vs_plain_loop", ratio, ">=", 0.8) ? 0 : 1;
}
