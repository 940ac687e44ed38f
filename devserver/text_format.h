#pragma once

#include <QtGlobal>

#include <string>

namespace devserver {

// "512 B", "12.5 KB", "3.0 MB": sizes as the shell prints them.
std::string formatBytes(qint64 bytes);

// "12.5 %"
std::string formatPercent(double fraction);

// "2026-10-27 13:30:05 UTC"
std::string formatTimestamp(qint64 msSinceEpoch);

// "1.3 ms"
std::string formatMilliseconds(double ms);

} // namespace devserver
