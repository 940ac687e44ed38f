/*
 * Parses JSON text with boost::json, with nesting limited to kMaxJsonDepth by shared parse
 * options, either as a whole text or as a value at the start of a longer command. Writes values
 * back with a recursive writer that handles objects and arrays itself for separators and
 * indentation. It formats doubles with std::to_chars and hands every other scalar to
 * boost::json::serialize.
 */
#include "json_text.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>

#include <charconv>

namespace json = boost::json;

namespace devserver {

namespace {

json::parse_options parseOptions() {
    json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    return options;
}

// std::to_chars without a format gives the shortest text that reads back to the same double, so
// 0.1 prints as "0.1".
void appendNumber(const json::value &value, std::string &out) {
    if (!value.is_double()) {
        out += json::serialize(value);
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
    out.append(buffer, result.ptr);
}

// Pretty mode puts each member or item on its own line, indented two spaces per level, and the
// closing bracket back at the outer level: {"a":1} becomes "{\n  \"a\": 1\n}". Compact mode gives
// "{\"a\": 1}". Empty containers return early so they print as "{}" and "[]" with no line break
// inside.
void write(const json::value &value, std::string &out, int indent, bool pretty) {
    const auto newline = [&](int level) {
        if (pretty) {
            out += '\n';
            out.append(static_cast<size_t>(level) * 2, ' ');
        }
    };
    switch (value.kind()) {
    case json::kind::object: {
        const auto &object = value.get_object();
        if (object.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto &member : object) {
            if (!first)
                out += pretty ? "," : ", ";
            first = false;
            newline(indent + 1);
            // The key goes through json::value so it is quoted and escaped like any string.
            out += json::serialize(json::value(member.key()));
            out += ": ";
            write(member.value(), out, indent + 1, pretty);
        }
        newline(indent);
        out += '}';
        return;
    }
    case json::kind::array: {
        const auto &array = value.get_array();
        if (array.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto &item : array) {
            if (!first)
                out += pretty ? "," : ", ";
            first = false;
            newline(indent + 1);
            write(item, out, indent + 1, pretty);
        }
        newline(indent);
        out += ']';
        return;
    }
    case json::kind::double_:
        appendNumber(value, out);
        return;
    default:
        out += json::serialize(value);
    }
}

} // namespace

std::optional<json::value> parseJson(std::string_view text, std::string &error) {
    boost::system::error_code code;
    json::value value =
        json::parse(json::string_view(text.data(), text.size()), code, {}, parseOptions());
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    return value;
}

// write_some stops after one complete value and returns how many bytes it used. finish is still
// needed for a value whose end is known only at the end of the input: a bare "42" is not done
// until finish, while in "42 ttl 60" the space ends it.
std::optional<json::value> parseJsonPrefix(std::string_view text, size_t &consumed,
                                           std::string &error) {
    json::stream_parser parser({}, parseOptions());
    boost::system::error_code code;
    consumed = parser.write_some(text.data(), text.size(), code);
    if (!code && !parser.done())
        parser.finish(code);
    if (code || !parser.done()) {
        error = code ? code.message() : "incomplete JSON value";
        return std::nullopt;
    }
    return parser.release();
}

std::string prettyJson(const json::value &value) {
    std::string out;
    write(value, out, 0, true);
    return out;
}

std::string compactJson(const json::value &value) {
    std::string out;
    write(value, out, 0, false);
    return out;
}

} // namespace devserver
