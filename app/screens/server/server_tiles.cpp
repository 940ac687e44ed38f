/*
 * Builds what the server screen draws from its figures: the samples behind the sparklines, the
 * overview and detail tiles, the disk usage ring and the grid layout. StatsSample::read reads an
 * answer leniently, turning a bad member into 0, while the tile builders work from an already
 * checked ServerStats. StatsHistory keeps the latest samples and hands one figure of each to the
 * overview tiles as a series.
 */
#include "screens/server/server_tiles.h"

#include "widgets/charts_scales.h"
#include "widgets/formatting.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace bj = json::bj;

namespace {

// Unlike the stats reader, this never throws. An absent, null, non-number or non-finite member
// gives 0, so a bad answer still adds a sample to the history.
double figure(const bj::object &answer, bj::string_view name) {
    const bj::value *v = answer.if_contains(name);
    if (!v || !v->is_number())
        return 0;
    const double d = v->to_number<double>();
    return std::isfinite(d) ? d : 0;
}

// Reads out the keys sparkline: 1200.0 gives "1200" and 0.25 gives "0.25".
QString plainNumber(double v) {
    if (v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString oneDecimal(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace

StatsSample StatsSample::read(const bj::object &answer) {
    return {figure(answer, "keys"), figure(answer, "storage_bytes"),
            figure(answer, "memory_bytes")};
}

// Appends first, then drops from the front. After the 41st append the oldest sample is gone and
// the size stays at capacity.
void StatsHistory::append(const StatsSample &sample) {
    m_samples.append(sample);
    while (m_samples.size() > capacity)
        m_samples.removeFirst();
}

// The member pointer picks the figure, so &StatsSample::keys yields the key counts, oldest first.
QList<double> StatsHistory::series(double StatsSample::*figure) const {
    QList<double> values;
    values.reserve(m_samples.size());
    for (const StatsSample &s : m_samples)
        values.append(s.*figure);
    return values;
}

// One decimal of the percentage: 0.125 gives "12.5 %".
QString percentText(double fraction) {
    return oneDecimal(fraction * 100) + QStringLiteral(" %");
}

bool fragmentationHealthy(double fragmentation) {
    return fragmentation < 0.2;
}

// Tiles come out in a fixed order: keys, storage, fragmentation, memory. Three of them take a
// sparkline from the history; fragmentation draws a bar instead.
QList<StatTile> overviewTiles(const ServerStats &s, const StatsHistory &history) {
    const auto bytes = [](double v) { return humanSize(v); };
    QList<StatTile> tiles;

    StatTile keys;
    keys.id = QStringLiteral("keys");
    keys.icon = QStringLiteral("vpn_key");
    keys.heading = QStringLiteral("Keys");
    keys.value = s.keys;
    keys.caption =
        QStringLiteral("%1 with an expiry  \u00b7  %2 index(es)").arg(s.ttlKeys, s.indexes);
    keys.accent = Tone::Accent;
    keys.hasSparkline = true;
    keys.series = history.series(&StatsSample::keys);
    keys.chartSummary = charts::sparklineSummary(keys.series, plainNumber);
    tiles.append(keys);

    StatTile storage;
    storage.id = QStringLiteral("storage");
    storage.icon = QStringLiteral("sd_card");
    storage.heading = QStringLiteral("Storage");
    storage.value = humanSize(s.storageBytes);
    storage.caption = QStringLiteral("%1 of live data").arg(humanSize(s.liveBytes));
    storage.accent = Tone::Storage;
    storage.hasSparkline = true;
    storage.series = history.series(&StatsSample::storageBytes);
    storage.chartSummary = charts::sparklineSummary(storage.series, bytes);
    tiles.append(storage);

    const bool healthy = fragmentationHealthy(s.fragmentation);
    StatTile fragmentation;
    fragmentation.id = QStringLiteral("fragmentation");
    fragmentation.icon = QStringLiteral("donut_large");
    fragmentation.heading = QStringLiteral("Fragmentation");
    fragmentation.value = percentText(s.fragmentation);
    fragmentation.caption =
        healthy ? QStringLiteral("Healthy") : QStringLiteral("Compaction recommended");
    fragmentation.accent = healthy ? Tone::Success : Tone::Warning;
    fragmentation.valueTone = fragmentation.accent;
    // Only the bar is clamped. A fragmentation of 1.3 still shows "130.0 %" as the value, but the
    // bar is full.
    fragmentation.fraction = std::clamp(s.fragmentation, 0.0, 1.0);
    tiles.append(fragmentation);

    StatTile memory;
    memory.id = QStringLiteral("memory");
    memory.icon = QStringLiteral("memory");
    memory.heading = QStringLiteral("Index memory");
    memory.value = humanSize(s.memoryBytes);
    memory.caption = QStringLiteral("Keys are kept in memory");
    memory.accent = Tone::Memory;
    memory.hasSparkline = true;
    memory.series = history.series(&StatsSample::memoryBytes);
    memory.chartSummary = charts::sparklineSummary(memory.series, bytes);
    tiles.append(memory);
    return tiles;
}

QList<StatTile> detailTiles(const ServerStats &s) {
    QList<StatTile> tiles;

    StatTile compression;
    compression.id = QStringLiteral("compression");
    compression.icon = QStringLiteral("compress");
    compression.heading = QStringLiteral("Compression");
    compression.value = s.compression;
    if (s.compression == QLatin1String("none")) {
        compression.caption = QStringLiteral("Values are stored as they are");
    } else {
        // Saved share: 1000 raw bytes stored as 400 gives 60.0 %. With no raw bytes it shows 0.0
        // instead of dividing by zero.
        const double saved =
            s.rawValueBytes > 0 ? (1 - s.storedValueBytes / s.rawValueBytes) * 100 : 0.0;
        compression.caption =
            QStringLiteral("%1 % saved on %2 values").arg(oneDecimal(saved), s.compressedRecords);
    }
    compression.accent = Tone::Accent;
    tiles.append(compression);

    const bool intact = s.checksumErrors == 0;
    StatTile integrity;
    integrity.id = QStringLiteral("integrity");
    integrity.icon = QStringLiteral("verified");
    integrity.heading = QStringLiteral("Integrity");
    integrity.value =
        intact ? QStringLiteral("OK") : QStringLiteral("%1 error(s)").arg(s.checksumErrors);
    // lastCheckAt holds seconds since the epoch, as ServerStats::read takes them from last_check.
    integrity.caption = s.lastCheckAt ? QStringLiteral("Checked %1").arg(formatTime(*s.lastCheckAt))
                                      : QStringLiteral("Never checked");
    integrity.accent = intact ? Tone::Success : Tone::Error;
    integrity.valueTone = integrity.accent;
    tiles.append(integrity);

    StatTile startup;
    startup.id = QStringLiteral("startup");
    startup.icon = QStringLiteral("bolt");
    startup.heading = QStringLiteral("Startup");
    startup.value = oneDecimal(s.startupMs) + QStringLiteral(" ms");
    // Any other startup mode, including an absent one read as empty, shows as a new database.
    if (s.startupMode == QLatin1String("hint"))
        startup.caption = QStringLiteral("from index snapshot");
    else if (s.startupMode == QLatin1String("scan"))
        startup.caption = QStringLiteral("full log scan");
    else
        startup.caption = QStringLiteral("new database");
    startup.accent = Tone::Warning;
    tiles.append(startup);

    StatTile replication;
    replication.id = QStringLiteral("replication");
    replication.icon = QStringLiteral("hub");
    replication.heading = QStringLiteral("Replication");
    if (s.replica) {
        replication.value = QStringLiteral("Replica");
        replication.caption = QStringLiteral("Follows %1 (%2)").arg(s.master, s.linkStatus);
    } else {
        replication.value = QStringLiteral("Master");
        replication.caption =
            QStringLiteral("%1 replica(s)  \u00b7  lag %2 ops").arg(s.replicas, s.replicationLag);
    }
    replication.accent = Tone::Storage;
    tiles.append(replication);

    // Every detail tile is marked compact, after all four are built.
    for (StatTile &t : tiles)
        t.compact = true;
    return tiles;
}

DiskUsage diskUsage(const ServerStats &s) {
    DiskUsage d;
    d.fileSize = s.storageBytes;
    d.live = s.liveBytes;
    // Never negative, even when the live bytes exceed the file size.
    d.reclaimable = std::max(0.0, s.storageBytes - s.liveBytes);
    // Rounds to a whole percentage: 870 live bytes of 1000 gives "87%". A zero file size gives
    // "100%" instead of dividing by zero.
    d.centre = s.storageBytes > 0
                   ? QString::number(std::round(s.liveBytes / s.storageBytes * 100), 'f', 0) +
                         QStringLiteral("%")
                   : QStringLiteral("100%");
    d.summary =
        QStringLiteral("%1 live: %2 of live data, %3 reclaimable, file size %4")
            .arg(d.centre, humanSize(d.live), humanSize(d.reclaimable), humanSize(d.fileSize));
    return d;
}

// A width of 1000 or more gives 4 columns, 640 up to just below 1000 gives 2, and anything
// narrower gives 1.
int gridColumns(double width) {
    if (width >= 1000)
        return 4;
    if (width >= 640)
        return 2;
    return 1;
}

// Leaves a gap of 14 between neighbouring columns: a width of 1000 with 4 columns gives (1000 -
// 42) / 4 = 239.5.
double tileWidth(double width, int columns) {
    return (width - 14.0 * (columns - 1)) / columns;
}

} // namespace vesk
