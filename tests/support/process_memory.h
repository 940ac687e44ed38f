#pragma once

// How much memory this process holds, for tests and benchmarks that show it
// stays flat: the resident set, and the bytes the heap has handed out and not
// taken back (the allocator's own count under AddressSanitizer, whose
// quarantine keeps freed blocks resident for a while).

#include <QFile>
#include <QtGlobal>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_TEST_ASAN 1
#endif
#endif

#ifdef VESK_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vesk::test {

inline qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

inline qint64 heapInUse() {
#ifdef VESK_TEST_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Small blocks from the arenas plus the large ones mapped on their own.
    return qint64(info.uordblks + info.hblkhd);
#endif
}

inline constexpr qint64 MiB = 1024 * 1024;

} // namespace vesk::test
