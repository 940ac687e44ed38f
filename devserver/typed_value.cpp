/*
 * Checks the JSON a client sends against a declared Kind and rewrites it into the form that is
 * stored. normalizeValue dispatches on the kind. Text-carried kinds first pass through requireText
 * and trimmed. Dates, times and date-times are matched by regular expressions, validated by
 * QDate/QTime/QDateTime and printed back canonically. Bad input always ends in a RequestError
 * whose message shows the offending text and an example.
 */
#include "typed_value.h"

#include "request_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <charconv>
#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

// The order must match the Kind enum, because kindFromName and kindName convert between a Kind and
// its index in this array.
constexpr std::array<std::string_view, 10> kKindNames = {
    "string", "number", "boolean", "null", "array", "object", "bytes", "date", "datetime", "time"};

// Text that is empty or only whitespace gives an empty view rather than npos arithmetic.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The view points into sent's own string, so it is valid only while sent lives.
std::string_view requireText(Kind kind, const json::value &sent) {
    if (!sent.is_string())
        throw RequestError::error("a " + std::string(kindName(kind)) +
                                  " value is sent as a JSON string");
    const auto &text = sent.get_string();
    return {text.data(), text.size()};
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text) {
    return text.toUtf8().toStdString();
}

// Reads hours, minutes, optional seconds and optional fraction from four consecutive capture
// groups starting at first. A missing seconds group counts as 0. A fraction "5" is padded to
// "500", giving 500 ms, and "123456" is cut to "123".
QTime parseTime(const QRegularExpressionMatch &match, int first) {
    const int hours = match.captured(first).toInt();
    const int minutes = match.captured(first + 1).toInt();
    const int seconds = match.captured(first + 2).isEmpty() ? 0 : match.captured(first + 2).toInt();
    // Digits beyond milliseconds are dropped rather than rounded, so a time
    // never moves into the next second.
    const int millis = match.captured(first + 3).leftJustified(3, '0').left(3).toInt();
    return QTime(hours, minutes, seconds, millis);
}

QString timeText(const QTime &time) {
    return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz")
                                          : QStringLiteral("HH:mm:ss"));
}

json::value normalizeDate(std::string_view text) {
    // The pattern checks only the shape. QDate then rejects impossible days such as 2026-02-30,
    // because it yields an invalid date.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto match = pattern.match(toQString(text));
    const QDate date =
        match.hasMatch()
            ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            : QDate();
    if (!date.isValid())
        throw RequestError::error(inQuotes(text) + " is not a date (YYYY-MM-DD, e.g. 2026-10-27)");
    return json::value(toStd(date.toString(Qt::ISODate)));
}

json::value normalizeTime(std::string_view text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const auto match = pattern.match(toQString(text));
    // QTime rejects out-of-range fields such as 24:00 or 12:60, so the regex does not need to
    // bound them.
    const QTime time = match.hasMatch() ? parseTime(match, 1) : QTime();
    if (!time.isValid())
        throw RequestError::error(inQuotes(text) +
                                  " is not a time (HH:MM or HH:MM:SS, e.g. 08:00:00)");
    return json::value(toStd(timeText(time)));
}

// A date and time with Z or an offset is taken as it says; one without a zone
// is meant in local time, the time zone of the person who typed it. Either is
// stored as UTC ending in Z.
json::value normalizeDateTime(std::string_view text) {
    // The groups are 1–3 for the date, 4–7 for the time (as in parseTime) and 8 for an optional Z
    // or offset. A space may stand in for T.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?"
        "(Z|[+-]\\d{2}:?\\d{2})?$"));
    const auto match = pattern.match(toQString(text));
    QDateTime moment;
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
        const QTime time = parseTime(match, 4);
        const QString zone = match.captured(8);
        if (date.isValid() && time.isValid()) {
            if (zone.isEmpty()) {
                // With no zone, the date and time are read in the server's local time, which may
                // differ from the sender's zone.
                moment = QDateTime(date, time);
            } else if (zone == QLatin1String("Z")) {
                moment = QDateTime(date, time, QTimeZone::utc());
            } else {
                // Offsets are accepted with or without a colon. "+05:30" and "+0530" both become
                // "+0530", giving hours 5, minutes 30 and +19800 seconds.
                const QString digits = QString(zone).remove(QLatin1Char(':'));
                const int hours = digits.mid(1, 2).toInt();
                const int minutes = digits.mid(3, 2).toInt();
                const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
                // An offset beyond 18 hours or with 60+ minutes leaves moment invalid, so it falls
                // through to the error below.
                if (hours <= 18 && minutes < 60)
                    moment = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
            }
        }
    }
    if (!moment.isValid())
        throw RequestError::error(inQuotes(text) +
                                  " is not a date and time (2026-10-27T13:30:00Z, or "
                                  "2026-10-27 14:30 in your time zone)");
    // For example, "2026-10-27T13:30+02:00" becomes "2026-10-27T11:30:00Z".
    const QDateTime utc = moment.toUTC();
    return json::value(
        toStd(utc.date().toString(Qt::ISODate) + QLatin1Char('T') + timeText(utc.time()) + 'Z'));
}

// Strict decoding is used only to validate. The stored value is the trimmed Base64 text as sent,
// not a re-encoding. The error quotes at most the first 40 characters.
json::value normalizeBytes(std::string_view text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw RequestError::error("bytes are written in Base64 (e.g. SGVsbG8=), and " +
                                  inQuotes(text.substr(0, 40)) + " is not Base64");
    return json::value(json::string_view(text.data(), text.size()));
}

} // namespace

// A linear scan with exact, case-sensitive matching. Any name not in kKindNames gives nullopt.
std::optional<Kind> kindFromName(std::string_view name) {
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == name)
            return static_cast<Kind>(i);
    }
    return std::nullopt;
}

std::string_view kindName(Kind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

bool kindNeedsVersion2(Kind kind) {
    return kind == Kind::Date || kind == Kind::DateTime || kind == Kind::Time;
}

// A plain JSON value never infers Bytes, Date, DateTime or Time. Those kinds appear only when
// named explicitly.
Kind inferKind(const json::value &value) {
    switch (value.kind()) {
    case json::kind::null:
        return Kind::Null;
    case json::kind::bool_:
        return Kind::Boolean;
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        return Kind::Number;
    case json::kind::string:
        return Kind::String;
    case json::kind::array:
        return Kind::Array;
    case json::kind::object:
        return Kind::Object;
    }
    return Kind::Null;
}

std::optional<json::value> parseNumber(std::string_view text) {
    text = trimmed(text);
    // A single leading plus is dropped ("+5" gives 5). "+-5" keeps its plus so it fails to parse,
    // and a lone "+" is left as is and also fails.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    const char *end = text.data() + text.size();
    std::int64_t integer = 0;
    // The text is tried as a whole int64 first. "3.14" stops early here and falls through to the
    // double parse.
    auto result = std::from_chars(text.data(), end, integer);
    if (result.ec == std::errc() && result.ptr == end)
        return json::value(integer);
    double real = 0;
    result = std::from_chars(text.data(), end, real, std::chars_format::general);
    // Text too large for int64, such as "99999999999999999999", becomes the double 1e20. "1e400"
    // (out of range) and "inf" or "nan" (not finite) give nullopt.
    if (result.ec == std::errc() && result.ptr == end && std::isfinite(real))
        return json::value(real);
    return std::nullopt;
}

json::value normalizeValue(Kind kind, const json::value &sent) {
    switch (kind) {
    // A string is only checked to be text. It is returned untrimmed, unlike the kinds below.
    case Kind::String:
        requireText(kind, sent);
        return sent;
    case Kind::Number: {
        // A JSON number is accepted as is. Only text is parsed.
        if (sent.is_number())
            return sent;
        const auto text = requireText(kind, sent);
        auto number = parseNumber(text);
        if (!number)
            throw RequestError::error(inQuotes(text) + " is not a number (e.g. 42 or 3.14)");
        return *number;
    }
    case Kind::Boolean:
        if (!sent.is_bool())
            throw RequestError::error("a boolean value is true or false");
        return sent;
    case Kind::Null:
        if (!sent.is_null())
            throw RequestError::error("a null value is JSON null");
        // A fresh null is returned rather than a copy of sent.
        return nullptr;
    case Kind::Array:
        if (!sent.is_array())
            throw RequestError::error("an array value is written between [ and ]");
        return sent;
    case Kind::Object:
        if (!sent.is_object())
            throw RequestError::error("an object value is written between { and }");
        return sent;
    case Kind::Bytes:
        return normalizeBytes(trimmed(requireText(kind, sent)));
    case Kind::Date:
        return normalizeDate(trimmed(requireText(kind, sent)));
    case Kind::DateTime:
        return normalizeDateTime(trimmed(requireText(kind, sent)));
    case Kind::Time:
        return normalizeTime(trimmed(requireText(kind, sent)));
    }
    // Reached only for a value outside the enumerators, since every case above returns or throws.
    return sent;
}

} // namespace devserver
