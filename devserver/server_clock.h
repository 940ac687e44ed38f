#pragma once

#include <QtGlobal>

namespace devserver {

// Milliseconds since the Unix epoch, read from a monotonic clock anchored at
// start-up, so that expiries are not disturbed when the wall clock is set.
qint64 nowMs();

} // namespace devserver
