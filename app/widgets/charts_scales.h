#pragma once

#include "state/activity_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the three small charts draw, worked out apart from the drawing: the
// scales, the buckets of the changes chart, the sections of the ring, the
// axis texts, and a short text of each chart for those who cannot see it.
namespace vesk::charts {

// --- Sparkline ---------------------------------------------------------------

// The series as drawn: fewer than two values become two (v, v; or 0, 0).
QList<double> sparklinePoints(const QList<double> &values);

// The vertical range of a sparkline: bottom and top.
struct Range {
    double lo = 0;
    double hi = 0;
    bool operator==(const Range &) const = default;
};
// A fifth of the spread above and below; a flat series gets a tenth of its
// value either side (or 1 around zero), so it draws as a line in the middle.
Range sparklineRange(const QList<double> &points);

// "Latest 12, lowest 8, highest 14" in the given number format; "No figures
// yet" for an empty series.
QString sparklineSummary(const QList<double> &values, const std::function<QString(double)> &format);

// --- Changes per minute -----------------------------------------------------

inline constexpr int changeWindowMinutes = 15;

// How many "change" items arrived in each of the last `minutes` minutes:
// index 0 the oldest minute, the last index the current one. Items from the
// future or older than the window are left out.
QList<int> changeBuckets(const QList<ActivityItem> &items, const QDateTime &now,
                         int minutes = changeWindowMinutes);

// The vertical scale of the bars: 0 to maxY, a grid line and a label every step.
struct BarScale {
    int maxY = 4;
    int step = 2;
    bool operator==(const BarScale &) const = default;
};
BarScale barScale(const QList<int> &buckets);
// The values that get a grid line and a label on the left axis, from the
// bottom: 0, step, 2 step, ... up to maxY.
QList<int> barTicks(const BarScale &scale);
// The label under bar x of a chart of `minutes` bars: "now" under the last,
// "-5m", "-10m" under every fifth minute back, nothing elsewhere.
QString barAxisLabel(int x, int minutes = changeWindowMinutes);
// The tooltip of bar x: "3 change(s)\n2 min ago".
QString barTooltip(int count, int x, int minutes = changeWindowMinutes);
// "5 change(s) in the last 15 minutes; the busiest minute, 2 min ago, had 3."
QString changesSummary(const QList<int> &buckets);

// --- Donut ------------------------------------------------------------------

// One part of the ring: its share and its colour index in the caller's list.
struct DonutSection {
    double startDegrees = 0; // clockwise from the top
    double sweepDegrees = 0;
    int slice = -1; // index of the slice drawn, or -1 for the empty grey ring
    bool operator==(const DonutSection &) const = default;
};
// Slices of 0 or less are left out; with nothing left, one full empty ring.
// Sections are `gapDegrees` apart when there are two or more.
QList<DonutSection> donutSections(const QList<double> &values, double gapDegrees);

} // namespace vesk::charts
