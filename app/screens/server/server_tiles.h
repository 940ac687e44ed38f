#pragma once

#include "screens/server/server_stats.h"
#include "state/tone.h"

#include <QList>
#include <QString>

#include <optional>

namespace vesk {

// The three figures the server screen draws a history of, from one answer
// each; at most `capacity` answers are kept, oldest first, so with a refresh
// every 5 seconds the charts cover the last 200 seconds.
struct StatsSample {
    double keys = 0;
    double storageBytes = 0;
    double memoryBytes = 0;

    // A member that is absent, null or not a number counts as 0.
    static StatsSample read(const json::bj::object &answer);
};

class StatsHistory {
public:
    static constexpr int capacity = 40;

    void append(const StatsSample &sample);
    int size() const { return int(m_samples.size()); }
    const QList<StatsSample> &samples() const { return m_samples; }
    // One figure of every sample, oldest first.
    QList<double> series(double StatsSample::*figure) const;

private:
    QList<StatsSample> m_samples;
};

// One statistic tile: what it is called, its figure, the line under it, what
// the figure means (its tone), the bar it may draw and the history it may
// chart.
struct StatTile {
    QString id;
    QString icon;
    QString heading;
    QString value;
    QString caption;
    // The icon badge; the value and the bar too when `valueTone` is set.
    Tone accent = Tone::Accent;
    std::optional<Tone> valueTone;
    std::optional<double> fraction;
    // The sparkline's series, oldest first, with the text that reads it out;
    // no sparkline when `hasSparkline` is false.
    bool hasSparkline = false;
    QList<double> series;
    QString chartSummary;
    bool compact = false;

    bool operator==(const StatTile &) const = default;
};

// Keys, storage, fragmentation and index memory, with their histories.
QList<StatTile> overviewTiles(const ServerStats &stats, const StatsHistory &history);
// Compression, integrity, start-up and replication.
QList<StatTile> detailTiles(const ServerStats &stats);

// "12.5 %": the fraction as a percentage with one decimal.
QString percentText(double fraction);
// Fragmentation below 0.2 is healthy; from 0.2 on compaction is recommended.
bool fragmentationHealthy(double fragmentation);

// The disk usage ring: live data and what compaction would reclaim.
struct DiskUsage {
    double live = 0;
    double reclaimable = 0;
    double fileSize = 0;
    // "87%" of the file that is live; "100%" for an empty file.
    QString centre;
    QString summary;
};
DiskUsage diskUsage(const ServerStats &stats);

// How many tiles a row holds at a width, and how wide each then is.
int gridColumns(double width);
double tileWidth(double width, int columns);
// The two chart panels sit side by side from this width on.
inline constexpr double chartsSideBySideWidth = 900;

} // namespace vesk
