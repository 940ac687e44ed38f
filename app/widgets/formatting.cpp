/*
 * Turns raw numbers into the short texts the views show: a local time stamp, a two-unit duration,
 * a byte size in powers of 1024, and a few small layout numbers for entrance delays and skeleton
 * rows. Format exposes the same functions to QML; only formatTime adds conversion from a variant.
 * Each function returns "-" for input it cannot show.
 */
#include "widgets/formatting.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// Truncates toward zero into the range of a 64-bit count, so that absurd
// values from a server cannot overflow the arithmetic below.
qint64 wholeSeconds(double value) {
    // This limit lies below the largest qint64 (about 9.22e18), so the cast after clamping stays
    // in range.
    constexpr double limit = 9.0e18;
    return qint64(std::clamp(std::trunc(value), -limit, limit));
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatTime(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return QStringLiteral("-");
    const qint64 whole = wholeSeconds(*seconds);
    // Beyond year 9999 or so nothing meaningful can be shown.
    if (whole > 253402300799LL)
        return QStringLiteral("-");
    // whole is at most about 2.5e11 here, so multiplying by 1000 cannot overflow.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(whole * 1000).toLocalTime();
    if (!local.isValid())
        return QStringLiteral("-");
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(QString::number(d.year()), twoDigits(d.month()), twoDigits(d.day()),
             twoDigits(t.hour()), twoDigits(t.minute()), twoDigits(t.second()));
}

QString formatDuration(double seconds) {
    if (std::isnan(seconds))
        return QStringLiteral("-");
    const qint64 s = wholeSeconds(seconds);
    // Negative values fall into this branch, as in "-5s". For example, 3725 seconds skips to the
    // hour branch and gives "1h 2m".
    if (s < 60)
        return QStringLiteral("%1s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1m %2s").arg(s / 60).arg(s % 60);
    if (s < 86400)
        return QStringLiteral("%1h %2m").arg(s / 3600).arg((s % 3600) / 60);
    return QStringLiteral("%1d %2h").arg(s / 86400).arg((s % 86400) / 3600);
}

QString humanSize(double bytes) {
    if (!std::isfinite(bytes))
        return QStringLiteral("-");
    constexpr double kb = 1024.0, mb = 1048576.0, gb = 1073741824.0;
    // Below 1 KB the number is printed without a fixed decimal, so 512 gives "512 B".
    if (bytes < kb)
        return QString::number(bytes, 'g', 15) + QStringLiteral(" B");
    if (bytes < mb)
        return QString::number(bytes / kb, 'f', 1) + QStringLiteral(" KB");
    if (bytes < gb)
        return QString::number(bytes / mb, 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes / gb, 'f', 2) + QStringLiteral(" GB");
}

int entranceDelay(int index) {
    // Index 20 is clamped to 12, giving 360; negative indexes start at 0.
    return std::clamp(index, 0, 12) * 30;
}

int skeletonRowWidth(int row) {
    // The widths vary from row to row within 70 to 189: row 0 gives 70, row 1 gives 107, row 4
    // gives 98.
    return 70 + (row * 37) % 120;
}

QString Format::formatTime(const QVariant &seconds) const {
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    // Undefined, null or non-numeric input all become "-" through the nullopt path.
    if (!seconds.isValid() || seconds.isNull() || !ok)
        return vesk::formatTime(std::nullopt);
    return vesk::formatTime(value);
}

} // namespace vesk
