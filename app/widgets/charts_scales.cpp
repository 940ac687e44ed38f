/*
 * Turns raw chart data into what the chart items draw and say: padded sparkline ranges, per-minute
 * change counts, bar scales, axis labels, donut angles and text summaries. Each function depends
 * only on its arguments, with no shared state; ChangesBars and DonutRing call barScale(),
 * barTicks(), the label functions and donutSections() while painting and answering QML.
 */
#include "widgets/charts_scales.h"

#include <algorithm>
#include <cmath>

namespace vesk::charts {

QList<double> sparklinePoints(const QList<double> &values) {
    if (values.size() >= 2)
        return values;
    // A single value, or none taken as 0, is doubled so a flat line can still be drawn.
    const double v = values.isEmpty() ? 0.0 : values.first();
    return {v, v};
}

Range sparklineRange(const QList<double> &points) {
    if (points.isEmpty())
        return {-1, 1};
    const auto [low, high] = std::minmax_element(points.begin(), points.end());
    const double lo = *low, hi = *high;
    // Pads by 20% of the spread on each side, so 5 to 15 gives 3 to 17; a flat line pads by 10% of
    // its value, 50 giving 45 to 55, or by 1 around zero.
    double margin = (hi - lo) * 0.2;
    if (hi == lo)
        margin = lo == 0 ? 1.0 : std::abs(lo) * 0.1;
    return {lo - margin, hi + margin};
}

QString sparklineSummary(const QList<double> &values,
                         const std::function<QString(double)> &format) {
    if (values.isEmpty())
        return QStringLiteral("No figures yet");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("Latest %1, lowest %2, highest %3")
        .arg(format(values.last()), format(*low), format(*high));
}

QList<int> changeBuckets(const QList<ActivityItem> &items, const QDateTime &now, int minutes) {
    QList<int> counts(std::max(minutes, 0), 0);
    const qint64 window = qint64(minutes) * 60;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (const ActivityItem &item : items) {
        if (item.kind != QLatin1String("change"))
            continue;
        // Whole seconds, cut toward zero: 59.9 s old still counts as 59.
        const qint64 age = (nowMs - item.time.toMSecsSinceEpoch()) / 1000;
        // Future items and those as old as the window are skipped; with zero or fewer minutes
        // every item is, so the empty list is never indexed.
        if (nowMs < item.time.toMSecsSinceEpoch() || age >= window)
            continue;
        // The last bucket is the current minute: with 30 minutes, an item 125 s old is 2 minutes
        // back and lands in bucket 27.
        ++counts[minutes - 1 - int(age / 60)];
    }
    return counts;
}

BarScale barScale(const QList<int> &buckets) {
    const int largest = buckets.isEmpty() ? 0 : *std::max_element(buckets.begin(), buckets.end());
    // Whole numbers throughout: 1.25 x 10 is 12.5, so the scale ends at 13.
    const int maxY = std::max(4, int((qint64(largest) * 5 + 3) / 4));
    return {maxY, (maxY + 1) / 2};
}

QList<int> barTicks(const BarScale &scale) {
    QList<int> ticks;
    // A step of 0 would loop forever, so it yields no ticks.
    for (int v = 0; v <= scale.maxY && scale.step > 0; v += scale.step)
        ticks.append(v);
    return ticks;
}

QString barAxisLabel(int x, int minutes) {
    // Minutes back from the last bar: with 30 minutes, bar 19 is 10 back and reads "-10m".
    const int back = minutes - 1 - x;
    if (back == 0)
        return QStringLiteral("now");
    if (back > 0 && back % 5 == 0)
        return QStringLiteral("-%1m").arg(back);
    return {};
}

QString barTooltip(int count, int x, int minutes) {
    // Counts from 1 at the last bar.
    return QStringLiteral("%1 change(s)\n%2 min ago").arg(count).arg(minutes - x);
}

QString changesSummary(const QList<int> &buckets) {
    int total = 0, busiest = -1;
    for (int x = 0; x < buckets.size(); ++x) {
        total += buckets.at(x);
        // The latest of equally busy minutes is the one worth naming.
        if (buckets.at(x) > 0 && (busiest < 0 || buckets.at(x) >= buckets.at(busiest)))
            busiest = x;
    }
    const int minutes = int(buckets.size());
    if (busiest < 0)
        return QStringLiteral("No changes in the last %1 minutes").arg(minutes);
    return QStringLiteral("%1 change(s) in the last %2 minutes; the busiest minute, %3 min ago, "
                          "had %4")
        .arg(total)
        .arg(minutes)
        .arg(minutes - busiest)
        .arg(buckets.at(busiest));
}

QList<DonutSection> donutSections(const QList<double> &values, double gapDegrees) {
    double total = 0;
    int drawn = 0;
    for (double v : values) {
        if (v > 0 && std::isfinite(v)) {
            total += v;
            ++drawn;
        }
    }
    // With nothing positive, or a total that overflowed, one full ring with slice -1 takes the
    // empty colour.
    if (total <= 0 || !std::isfinite(total))
        return {{0, 360, -1}};
    // A lone section needs no gap and closes on itself.
    const double gap = drawn > 1 ? gapDegrees : 0;
    QList<DonutSection> sections;
    double start = 0;
    for (int i = 0; i < values.size(); ++i) {
        const double v = values.at(i);
        if (!(v > 0) || !std::isfinite(v))
            continue;
        const double sweep = v / total * 360;
        // Each section is its share less the gap, centred within the share: values 1 and 3 with a
        // 3-degree gap start at 1.5 sweeping 87, and at 91.5 sweeping 267. The slice is the index
        // in values, skipped entries counted, so colours stay matched.
        sections.append({start + gap / 2, std::max(0.0, sweep - gap), i});
        start += sweep;
    }
    return sections;
}

} // namespace vesk::charts
