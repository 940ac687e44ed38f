/*
 * Turns byte counts, fractions, epoch milliseconds and durations into short display strings. The
 * byte, percent and millisecond forms all go through withOneDecimal, which prints one decimal
 * place, a space, then the unit.
 */
#include "text_format.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>

namespace devserver {

namespace {

std::string withOneDecimal(double value, const char *unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, unit);
    return buffer;
}

} // namespace

std::string formatBytes(qint64 bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    // Each step divides by 1024, so 1536 bytes gives "1.5 KB" and 1048576 gives "1.0 MB". Anything
    // from 1024 MB up is shown in GB.
    const double kb = static_cast<double>(bytes) / 1024;
    if (kb < 1024)
        return withOneDecimal(kb, "KB");
    const double mb = kb / 1024;
    if (mb < 1024)
        return withOneDecimal(mb, "MB");
    return withOneDecimal(mb / 1024, "GB");
}

std::string formatPercent(double fraction) {
    return withOneDecimal(fraction * 100, "%");
}

std::string formatTimestamp(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc())
               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
               .toStdString() +
           " UTC";
}

std::string formatMilliseconds(double ms) {
    return withOneDecimal(ms, "ms");
}

} // namespace devserver
