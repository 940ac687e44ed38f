#include "protocol/json.h"
#include "protocol/json_typed.h"

#include "protocol/vesk_exception.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk::json {

namespace {

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// JSON text cannot hold a NaN, but the parser makes one of a zero with a huge
// exponent ("0e400"), whose value is plainly zero.
void zeroNaNs(bj::value &v) {
    switch (v.kind()) {
    case bj::kind::double_:
        if (std::isnan(v.get_double()))
            v = 0.0;
        break;
    case bj::kind::array:
        for (bj::value &e : v.get_array())
            zeroNaNs(e);
        break;
    case bj::kind::object:
        for (auto &m : v.get_object())
            zeroNaNs(m.value());
        break;
    default:
        break;
    }
}

// Whether the text may hold a zero written with an exponent ("0e400",
// "-0.00E+999"), the only number that can come out as NaN: the last digit of
// its mantissa, a 0, stands just before the e. Most replies have no such
// pair of bytes at all, and looking for it, sixteen bytes at a time, costs a
// fraction of the walk through every value that it spares them.
bool mayHoldZeroWithExponent(QByteArrayView utf8) {
    const char *bytes = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i e = _mm_set1_epi8('e');
    const __m128i lowerCase = _mm_set1_epi8(0x20);
    for (; at + 17 <= size; at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at + 1));
        const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(here, zero),
                                            _mm_cmpeq_epi8(_mm_or_si128(next, lowerCase), e));
        if (_mm_movemask_epi8(pairs) != 0)
            return true;
    }
#endif
    for (; at + 1 < size; ++at)
        if (bytes[at] == '0' && (bytes[at + 1] | 0x20) == 'e')
            return true;
    return false;
}

bj::value parseOrThrow(QByteArrayView utf8) {
    bj::parse_options options;
    options.max_depth = maxDepth;
    boost::system::error_code ec;
    bj::value value = bj::parse(bj::string_view(utf8.data(), size_t(utf8.size())), ec, {}, options);
    bool mayHoldNaN = true;
    if (ec && !isValidUtf8(utf8)) {
        // Server text is read leniently everywhere: malformed sequences become
        // replacement characters instead of failing the whole reply.
        const QByteArray repaired = QString::fromUtf8(utf8).toUtf8();
        ec = {};
        value = bj::parse(bj::string_view(repaired.constData(), size_t(repaired.size())), ec, {},
                          options);
    } else if (!ec) {
        mayHoldNaN = mayHoldZeroWithExponent(utf8);
    }
    if (ec == bj::error::too_deep)
        throw VeskException(
            QStringLiteral("The server's reply is nested more than %1 levels deep.").arg(maxDepth));
    if (ec)
        throw VeskException(QStringLiteral("The server's reply is not valid JSON (%1).")
                                .arg(QString::fromStdString(ec.message())));
    if (mayHoldNaN)
        zeroNaNs(value);
    return value;
}

void appendEscaped(std::string &out, bj::string_view s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(char(c));
            }
        }
    }
    out.push_back('"');
}

void appendDouble(std::string &out, double d) {
    // A number too large for a double (1e400) is read as an infinity; it is
    // written as the smallest text that reads back as the same infinity.
    if (std::isinf(d)) {
        out += d < 0 ? "-1e99999" : "1e99999";
        return;
    }
    if (std::isnan(d)) {
        out += "null";
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, size_t(end - buf));
    out += text;
    // Keep a double recognisable as one, so it reads back as the same value.
    if (text.find_first_of(".eE") == std::string_view::npos)
        out += ".0";
}

void appendIndent(std::string &out, int depth) {
    out.append(size_t(depth) * 2, ' ');
}

bool hasNonFinite(const bj::value &v) {
    switch (v.kind()) {
    case bj::kind::double_:
        return !std::isfinite(v.get_double());
    case bj::kind::array:
        for (const bj::value &e : v.get_array())
            if (hasNonFinite(e))
                return true;
        return false;
    case bj::kind::object:
        for (const auto &m : v.get_object())
            if (hasNonFinite(m.value()))
                return true;
        return false;
    default:
        return false;
    }
}

// The compact form, for the rare value the library's serializer would write
// as the invalid JSON text "Infinity".
void appendCompact(std::string &out, const bj::value &v) {
    switch (v.kind()) {
    case bj::kind::double_:
        appendDouble(out, v.get_double());
        break;
    case bj::kind::array: {
        out.push_back('[');
        const auto &a = v.get_array();
        for (size_t i = 0; i < a.size(); ++i) {
            if (i > 0)
                out.push_back(',');
            appendCompact(out, a[i]);
        }
        out.push_back(']');
        break;
    }
    case bj::kind::object: {
        out.push_back('{');
        bool first = true;
        for (const auto &member : v.get_object()) {
            if (!first)
                out.push_back(',');
            first = false;
            appendEscaped(out, member.key());
            out.push_back(':');
            appendCompact(out, member.value());
        }
        out.push_back('}');
        break;
    }
    default:
        out += bj::serialize(v);
    }
}

void appendPretty(std::string &out, const bj::value &v, int depth) {
    switch (v.kind()) {
    case bj::kind::null:
        out += "null";
        break;
    case bj::kind::bool_:
        out += v.get_bool() ? "true" : "false";
        break;
    case bj::kind::int64: {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get_int64());
        out.append(buf, end);
        break;
    }
    case bj::kind::uint64: {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get_uint64());
        out.append(buf, end);
        break;
    }
    case bj::kind::double_:
        appendDouble(out, v.get_double());
        break;
    case bj::kind::string:
        appendEscaped(out, v.get_string());
        break;
    case bj::kind::array: {
        const auto &a = v.get_array();
        if (a.empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < a.size(); ++i) {
            appendIndent(out, depth + 1);
            appendPretty(out, a[i], depth + 1);
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        appendIndent(out, depth);
        out += "]";
        break;
    }
    case bj::kind::object: {
        const auto &o = v.get_object();
        if (o.empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        size_t i = 0;
        for (const auto &member : o) {
            appendIndent(out, depth + 1);
            appendEscaped(out, member.key());
            out += ": ";
            appendPretty(out, member.value(), depth + 1);
            out += ++i < o.size() ? ",\n" : "\n";
        }
        appendIndent(out, depth);
        out += "}";
        break;
    }
    }
}

// A value typed by the user: nested no deeper than a reply may be.
bj::parse_options typedOptions() {
    bj::parse_options options;
    options.max_depth = maxDepth;
    return options;
}

// The value once the whole text is written, or nothing when it did not parse.
std::optional<bj::value> finishTyped(bj::stream_parser &parser, boost::system::error_code &ec) {
    if (!ec)
        parser.finish(ec);
    if (ec)
        return std::nullopt;
    bj::value value = parser.release();
    zeroNaNs(value);
    return value;
}

} // namespace

bj::value parse(QByteArrayView utf8) {
    return parseOrThrow(utf8);
}

bj::object parseObject(QByteArrayView utf8) {
    bj::value value = parseOrThrow(utf8);
    if (!value.is_object())
        throw VeskException(QStringLiteral("The server's reply is not a JSON object."));
    return std::move(value.get_object());
}

std::optional<bj::value> parseTyped(QByteArrayView utf8, QString &reason) {
    bj::stream_parser parser({}, typedOptions());
    boost::system::error_code ec;
    const size_t consumed = parser.write(utf8.data(), size_t(utf8.size()), ec);
    if (std::optional<bj::value> value = finishTyped(parser, ec))
        return value;
    reason = QString::fromStdString(ec.message());
    const QByteArrayView before = utf8.first(qsizetype(std::min(consumed, size_t(utf8.size()))));
    if (!utf8.trimmed().isEmpty()) {
        // Where the parser stopped, as an editor counts: lines and characters
        // from 1.
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = QString::fromUtf8(before.sliced(lineStart)).size() + 1;
        reason += QStringLiteral(" at line %1, column %2").arg(line).arg(column);
    }
    return std::nullopt;
}

std::optional<bj::value> parseTyped(QStringView text, QString &reason) {
    bj::stream_parser parser({}, typedOptions());
    boost::system::error_code ec;
    constexpr qsizetype piece = 16 * 1024;
    for (qsizetype at = 0; at < text.size() && !ec;) {
        qsizetype length = std::min(piece, text.size() - at);
        // A pair of surrogates stays in one piece, so that it is encoded as
        // the one character it is.
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate() &&
            text[at + length].isLowSurrogate())
            ++length;
        const QByteArray utf8 = text.sliced(at, length).toUtf8();
        parser.write(utf8.constData(), size_t(utf8.size()), ec);
        at += length;
    }
    if (std::optional<bj::value> value = finishTyped(parser, ec))
        return value;
    // Bad input is rare and the position is counted over the whole text.
    return parseTyped(QByteArrayView(text.toUtf8()), reason);
}

QByteArray encode(const bj::value &value) {
    QByteArray out;
    encodeTo(out, value);
    return out;
}

void encodeTo(QByteArray &out, const bj::value &value) {
    if (hasNonFinite(value)) {
        std::string text;
        appendCompact(text, value);
        out.append(text.data(), qsizetype(text.size()));
        return;
    }
    // Kept from call to call: its stack of nested containers is allocated once.
    thread_local bj::serializer serializer;
    serializer.reset(&value);
    while (!serializer.done()) {
        const qsizetype at = out.size();
        const qsizetype room = std::max<qsizetype>(out.capacity() - at, 256);
        out.resize(at + room);
        const bj::string_view written = serializer.read(out.data() + at, size_t(room));
        out.resize(at + qsizetype(written.size()));
    }
}

std::string prettyUtf8(const bj::value &value) {
    std::string out;
    appendPretty(out, value, 0);
    return out;
}

QString pretty(const bj::value &value) {
    std::string out = prettyUtf8(value);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

QString toQString(const bj::string &s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bj::string fromQString(const QString &s) {
    QByteArray utf8 = s.toUtf8();
    return bj::string(utf8.constData(), size_t(utf8.size()));
}

} // namespace vesk::json
