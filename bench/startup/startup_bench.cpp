// Start-up of vesk_studio side by side with a minimal Qt Quick window: the
// time from starting the process to its first frame on screen, and the
// resident memory of vesk_studio once connected to a development server with
// the sample data. Runs alternate between the two programs so that load on
// the machine weighs on both alike; medians are compared.
//
// vesk_studio is measured through startup_probe, the same start-up with the
// probe's prints added (the shipped program reads nothing at start); both
// programs are started with "frame" or "connect PORT", which the minimal
// window ignores.
//
//   startup_bench STARTUP_PROBE MINIMAL_WINDOW [RUNS]

#include "common/bench_figures.h"
#include "devserver/dev_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Probe {
    double firstFrameMs = -1;
    // When the connect form could take input: vesk_studio only.
    double formUsableMs = -1;
    qint64 rssKiB = -1;
};

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<Probe> run(const QString &program, const QString &mode, quint16 port) {
    QProcess process;
    QStringList arguments{mode};
    if (mode == QLatin1String("connect"))
        arguments << QString::number(port);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    const qint64 started = steadyNs();
    process.start(program, arguments);
    loop.exec(); // the development server in this process answers meanwhile
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    Probe probe;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 3 || parts[0] != "vesk-probe")
            continue;
        if (parts[1] == "first-frame-ns")
            probe.firstFrameMs = double(parts[2].toLongLong() - started) / 1e6;
        else if (parts[1] == "form-usable-ns")
            probe.formUsableMs = double(parts[2].toLongLong() - started) / 1e6;
        else if (parts[1] == "rss-kib")
            probe.rssKiB = parts[2].toLongLong();
    }
    if (process.exitCode() != 0 || probe.firstFrameMs < 0)
        return std::nullopt;
    return probe;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: startup_bench STARTUP_PROBE MINIMAL_WINDOW [RUNS]\n");
        return 2;
    }
    const QString studio = args.at(1);
    const QString minimal = args.at(2);
    const int runs = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 7;

    DevServer::Options options;
    options.port = 0;
    options.demo = true;
    DevServer server(options);
    if (!server.listen()) {
        std::fprintf(stderr, "startup_bench: %s\n", qPrintable(server.errorString()));
        return 2;
    }

    // One unmeasured run of each warms the disk cache and the font cache.
    run(minimal, QStringLiteral("frame"), server.port());
    run(studio, QStringLiteral("frame"), server.port());

    std::vector<double> studioMs, minimalMs, usableMs;
    std::vector<double> studioRss, minimalRss;
    for (int i = 0; i < runs; ++i) {
        const auto base = run(minimal, QStringLiteral("frame"), server.port());
        const auto ours = run(studio, QStringLiteral("frame"), server.port());
        const auto connected = run(studio, QStringLiteral("connect"), server.port());
        if (!base || !ours || !connected || connected->rssKiB < 0) {
            std::fprintf(stderr, "startup_bench: run %d failed\n", i + 1);
            return 1;
        }
        minimalMs.push_back(base->firstFrameMs);
        minimalRss.push_back(double(base->rssKiB));
        studioMs.push_back(ours->firstFrameMs);
        if (ours->formUsableMs >= 0)
            usableMs.push_back(ours->formUsableMs);
        studioRss.push_back(double(connected->rssKiB));
    }
    const double baseMs = vesk::bench::median(minimalMs);
    const double oursMs = vesk::bench::median(studioMs);
    const double ratio = oursMs / baseMs;
    const double baseMiB = vesk::bench::median(minimalRss) / 1024.0;
    const double rssMiB = vesk::bench::median(studioRss) / 1024.0;
    const double memoryRatio = rssMiB / baseMiB;
    const auto spread = [](std::vector<double> values, double scale) {
        std::sort(values.begin(), values.end());
        return QStringLiteral("%1-%2")
            .arg(values.front() * scale, 0, 'f', 0)
            .arg(values.back() * scale, 0, 'f', 0);
    };

    std::printf("startup: minimal Qt Quick window %.0f ms (%s), vesk_studio %.0f ms (%s) to the "
                "first frame (median of %d runs each)\n",
                baseMs, qPrintable(spread(minimalMs, 1)), oursMs, qPrintable(spread(studioMs, 1)),
                runs);
    // Not a target: what building less before the first frame must not
    // make later.
    if (!usableMs.empty())
        std::printf("form usable: vesk_studio %.0f ms (%s) from start to the first frame with the "
                    "connect form's fields (median of %zu runs)\n",
                    vesk::bench::median(usableMs), qPrintable(spread(usableMs, 1)),
                    usableMs.size());
    std::printf("memory: minimal Qt Quick window %.1f MiB resident after its first frame, "
                "vesk_studio %.1f MiB (%s) after connecting\n",
                baseMiB, rssMiB, qPrintable(spread(studioRss, 1.0 / 1024)));
    const bool startupMet =
        vesk::bench::reportTarget("startup-vs-minimal-window", ratio, "<=", 1.3);
    const bool memoryMet =
        vesk::bench::reportTarget("memory-vs-minimal-window", memoryRatio, "<=", 1.25);
    return startupMet && memoryMet ? 0 : 1;
}
