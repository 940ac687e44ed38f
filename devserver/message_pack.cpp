/*
 * Appends the MessagePack encoding of a boost::json value to a caller's buffer, recursing through
 * arrays and objects. Integers and lengths take the smallest form that holds them, doubles are
 * always written as 64-bit floats, and object keys are written as strings.
 */
#include "message_pack.h"

#include <cstdint>
#include <cstring>

namespace json = boost::json;

namespace devserver {

namespace {

// Most significant byte first: 0x1234 over 2 bytes gives 0x12, 0x34.
void appendBigEndian(std::string &out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Writes a length with the smallest of the three header forms a type offers.
void appendHeader(std::string &out, size_t length, unsigned fixBase, size_t fixLimit,
                  unsigned code8, unsigned code16, unsigned code32) {
    // A 40-byte string misses the fix form (under 32), so it gets 0xD9 followed by 40. Arrays and
    // maps pass code8 as 0 because they have no 8-bit form, so 20 items go straight to the 16-bit
    // header.
    if (length < fixLimit) {
        out += static_cast<char>(fixBase | length);
    } else if (code8 != 0 && length <= 0xFF) {
        out += static_cast<char>(code8);
        appendBigEndian(out, length, 1);
    } else if (length <= 0xFFFF) {
        out += static_cast<char>(code16);
        appendBigEndian(out, length, 2);
    } else {
        out += static_cast<char>(code32);
        appendBigEndian(out, length, 4);
    }
}

// A short string packs its length into the marker: "abc" is 0xA3 followed by the three bytes.
void appendString(std::string &out, json::string_view text) {
    appendHeader(out, text.size(), 0xA0, 32, 0xD9, 0xDA, 0xDB);
    out.append(text.data(), text.size());
}

// Signed forms only, tried from smallest to largest. -1 becomes the single byte 0xFF, and 200, too
// large for int8, becomes 0xD1 0x00 0xC8.
void appendInteger(std::string &out, std::int64_t value) {
    if (value >= 0 && value < 128) {
        out += static_cast<char>(value);
    } else if (value < 0 && value >= -32) {
        out += static_cast<char>(static_cast<std::uint8_t>(value));
    } else if (value >= INT8_MIN && value <= INT8_MAX) {
        out += static_cast<char>(0xD0);
        appendBigEndian(out, static_cast<std::uint64_t>(value), 1);
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        out += static_cast<char>(0xD1);
        appendBigEndian(out, static_cast<std::uint64_t>(value), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        out += static_cast<char>(0xD2);
        appendBigEndian(out, static_cast<std::uint64_t>(value), 4);
    } else {
        out += static_cast<char>(0xD3);
        appendBigEndian(out, static_cast<std::uint64_t>(value), 8);
    }
}

} // namespace

void appendMessagePack(const json::value &value, std::string &out) {
    switch (value.kind()) {
    case json::kind::null:
        out += static_cast<char>(0xC0);
        return;
    case json::kind::bool_:
        out += static_cast<char>(value.get_bool() ? 0xC3 : 0xC2);
        return;
    case json::kind::int64:
        appendInteger(out, value.get_int64());
        return;
    case json::kind::uint64:
        // Only values above INT64_MAX need the unsigned 64-bit form; smaller ones share the signed
        // path.
        if (value.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
            appendInteger(out, static_cast<std::int64_t>(value.get_uint64()));
        } else {
            out += static_cast<char>(0xCF);
            appendBigEndian(out, value.get_uint64(), 8);
        }
        return;
    // The bit pattern is copied unchanged and written big-endian, never narrowed to a 32-bit
    // float.
    case json::kind::double_: {
        std::uint64_t bits;
        const double real = value.get_double();
        std::memcpy(&bits, &real, sizeof bits);
        out += static_cast<char>(0xCB);
        appendBigEndian(out, bits, 8);
        return;
    }
    case json::kind::string:
        appendString(out, value.get_string());
        return;
    case json::kind::array:
        appendHeader(out, value.get_array().size(), 0x90, 16, 0, 0xDC, 0xDD);
        for (const auto &item : value.get_array())
            appendMessagePack(item, out);
        return;
    case json::kind::object:
        // The header counts pairs, and each key is written as a string before its value.
        appendHeader(out, value.get_object().size(), 0x80, 16, 0, 0xDE, 0xDF);
        for (const auto &member : value.get_object()) {
            appendString(out, member.key());
            appendMessagePack(member.value(), out);
        }
        return;
    }
}

} // namespace devserver
