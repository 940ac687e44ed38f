/*
 * Turns a "scan" reply into key rows and totals, and makes the filter pattern and the count line
 * for the key list. readScanReply checks the shape of each entry and stops at the first bad one by
 * throwing through refuse. Its sizes, expiries and total go through wholeNumber, which truncates
 * fractions and clamps values beyond 64 bits. scanPattern and keyCountText are separate text
 * helpers that keep no state.
 */
#include "screens/browser/key_row.h"

#include "protocol/vesk_exception.h"

#include <cmath>
#include <limits>

namespace vesk {

namespace bj = json::bj;

std::optional<qint64> wholeNumber(const bj::value *value) {
    if (!value)
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64()) {
        const std::uint64_t u = value->get_uint64();
        // An unsigned value above the qint64 maximum is clamped rather than wrapped, so 2^63 reads
        // as 9223372036854775807.
        return u > std::uint64_t(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(u);
    }
    if (value->is_double()) {
        // Truncation goes toward zero (3.9 gives 3, -3.9 gives -3); infinity and NaN give none.
        const double d = std::trunc(value->get_double());
        if (!std::isfinite(d))
            return std::nullopt;
        // Outside the range of 64 bits a number is as good as endless.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return std::nullopt;
}

namespace {

const bj::value *member(const bj::object &object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &it->value();
}

[[noreturn]] void refuse(const QString &what) {
    throw VeskException(
        QStringLiteral("The server sent a key list that cannot be read: %1.").arg(what));
}

} // namespace

ScanReply readScanReply(const bj::object &reply) {
    ScanReply scan;
    const bj::value *keys = member(reply, "keys");
    // A missing or null "keys" is an empty list, not a refusal.
    if (keys && !keys->is_null()) {
        if (!keys->is_array())
            refuse(QStringLiteral("\"keys\" is not a list"));
        const bj::array &entries = keys->get_array();
        scan.rows.reserve(qsizetype(entries.size()));
        for (const bj::value &entry : entries) {
            if (!entry.is_object())
                refuse(QStringLiteral("an entry is not an object"));
            const bj::object &object = entry.get_object();
            const bj::value *key = member(object, "key");
            const bj::value *type = member(object, "type");
            if (!key || !key->is_string())
                refuse(QStringLiteral("an entry has no \"key\""));
            if (!type || !type->is_string())
                refuse(QStringLiteral("an entry has no \"type\""));
            KeyRow row;
            row.key = json::toQString(key->get_string());
            row.kind = json::toQString(type->get_string());
            // A size that is missing or not a number counts as 0. An unreadable ttl stays none,
            // which the row reads as a key that never expires.
            row.size = wholeNumber(member(object, "size")).value_or(0);
            row.ttl = wholeNumber(member(object, "ttl"));
            scan.rows.append(std::move(row));
        }
    }
    // Without a readable "total", the count of rows read stands in.
    scan.total = wholeNumber(member(reply, "total")).value_or(scan.rows.size());
    const bj::value *truncated = member(reply, "truncated");
    // Only a real JSON true counts, so the string "true" or the number 1 leaves truncated false.
    scan.truncated = truncated && truncated->is_bool() && truncated->get_bool();
    return scan;
}

QString scanPattern(const QString &filter) {
    const QString text = filter.trimmed();
    if (text.isEmpty())
        return QStringLiteral("*");
    // "user" becomes "*user*", "user:*" passes unchanged, and "   " becomes "*".
    if (text.contains(u'*') || text.contains(u'?'))
        return text;
    return u'*' + text + u'*';
}

QString keyCountText(qsizetype rows, bool truncated) {
    if (truncated)
        return QStringLiteral("First %1 keys shown. Refine the filter to see others.").arg(rows);
    return rows == 1 ? QStringLiteral("1 key") : QStringLiteral("%1 keys").arg(rows);
}

} // namespace vesk
