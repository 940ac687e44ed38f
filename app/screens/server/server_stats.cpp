/*
 * Turns one "stats" answer into a ServerStats. Numeric members go through number, which gives 0
 * for an absent or null member and throws a VeskException for a non-number or a non-finite one.
 * Counts truncate and clamp that number. Text members go through plainText and fall back to "-",
 * or to an empty string where read passes one.
 */
#include "screens/server/server_stats.h"

#include "protocol/vesk_exception.h"

#include <cmath>

namespace vesk {

namespace bj = json::bj;

namespace {

// Never returns. The message names the offending member, so the screen can say which one was
// wrong.
[[noreturn]] void refuse(bj::string_view name, const char *problem) {
    throw VeskException(QStringLiteral("The server's stats reply has a \"%1\" that %2.")
                            .arg(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                 QString::fromLatin1(problem)));
}

// Treats a JSON null like an absent member, so both lead to the caller's default.
const bj::value *member(const bj::object &answer, bj::string_view name) {
    const bj::value *v = answer.if_contains(name);
    return v && !v->is_null() ? v : nullptr;
}

double number(const bj::object &answer, bj::string_view name) {
    const bj::value *v = member(answer, name);
    if (!v)
        return 0;
    if (!v->is_number())
        refuse(name, "is not a number");
    const double d = v->to_number<double>();
    if (!std::isfinite(d))
        refuse(name, "is not a finite number");
    return d;
}

// Truncates toward zero and clamps to ±9e15 before converting, so a huge double cannot overflow
// qint64. For example 3.9 gives 3, -2.5 gives -2, and 1e20 gives 9000000000000000.
qint64 count(const bj::object &answer, bj::string_view name) {
    constexpr double bound = 9.0e15;
    return qint64(std::clamp(std::trunc(number(answer, name)), -bound, bound));
}

QString text(const bj::object &answer, bj::string_view name,
             QString fallback = QStringLiteral("-")) {
    const bj::value *v = member(answer, name);
    return v ? plainText(*v) : fallback;
}

} // namespace

// A whole double below 1e15 in magnitude prints without a fraction, so 42.0 gives "42". 0.5 stays
// "0.5", with up to 15 significant digits. Booleans, arrays and objects fall through to compact
// JSON.
QString plainText(const bj::value &value) {
    if (value.is_string())
        return json::toQString(value.get_string());
    if (value.is_int64())
        return QString::number(value.get_int64());
    if (value.is_uint64())
        return QString::number(value.get_uint64());
    if (value.is_double()) {
        const double d = value.get_double();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return QString::fromUtf8(json::encode(value));
}

ServerStats ServerStats::read(const bj::object &answer) {
    ServerStats s;
    s.uptimeSeconds = number(answer, "uptime_seconds");
    s.keys = text(answer, "keys");
    s.ttlKeys = text(answer, "ttl_keys");
    s.indexes = text(answer, "indexes");
    s.storageBytes = number(answer, "storage_bytes");
    s.liveBytes = number(answer, "live_bytes");
    s.fragmentation = number(answer, "fragmentation");
    s.memoryBytes = number(answer, "memory_bytes");
    s.rawValueBytes = number(answer, "raw_value_bytes");
    s.storedValueBytes = number(answer, "stored_value_bytes");
    s.compressedRecords = text(answer, "compressed_records");
    s.compression = text(answer, "compression");
    s.checksumErrors = count(answer, "checksum_errors");
    // An absent or null last_check leaves lastCheckAt empty. A present object sets it even when
    // its "at" is missing, which gives 0.
    if (const bj::value *check = member(answer, "last_check")) {
        if (!check->is_object())
            refuse("last_check", "is not an object");
        const double at = number(check->get_object(), "at");
        s.lastCheckAt = at;
    }
    // The empty fallback makes an absent role read as not a replica, instead of comparing "-".
    s.replica = text(answer, "role", {}) == QLatin1String("replica");
    s.replicas = text(answer, "replicas");
    s.replicationLag = text(answer, "replication_lag");
    s.master = text(answer, "master");
    s.linkStatus = text(answer, "link_status");
    s.startupMode = text(answer, "startup_mode", {});
    s.startupMs = number(answer, "startup_ms");
    s.clients = count(answer, "clients");
    s.path = text(answer, "path");
    return s;
}

} // namespace vesk
