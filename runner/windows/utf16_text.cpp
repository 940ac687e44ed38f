/*
 * Converts UTF-16 command-line text to UTF-8. utf8FromUtf16 first cuts the text to the limit. It
 * then walks the units, joins each surrogate pair into one code point and hands every point to
 * appendUtf8, which writes one to four bytes. A surrogate out of place makes the whole result
 * nullopt. argumentsAfterProgram applies this to every argument but the first.
 */
#include "utf16_text.h"

namespace vesk::runner {

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The point's range picks the byte count: below 0x80 one byte, below 0x800 two, below 0x10000
// three, else four. For example, U+00E9 becomes 0xC3 (0xC0|3) and 0xA9 (0x80|0x29).
void appendUtf8(std::string &out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::optional<std::string> utf8FromUtf16(std::u16string_view text, std::size_t limit) {
    if (text.size() > limit)
        text = text.substr(0, limit);
    std::string out;
    // One byte per unit is reserved; any non-ASCII point grows the string past it.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Pairs are consumed together below, so a low surrogate met here has no high one before
        // it.
        if (isLowSurrogate(unit))
            return std::nullopt;
        if (!isHighSurrogate(unit)) {
            appendUtf8(out, unit);
            continue;
        }
        // A high surrogate at the end fails the whole text, including one whose partner was cut
        // off by the limit.
        if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
            return std::nullopt;
        const char16_t low = text[++i];
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
    }
    return out;
}

std::vector<std::string> argumentsAfterProgram(const std::vector<std::u16string> &commandLine) {
    std::vector<std::string> arguments;
    // Index 0, the program path, is skipped, so an empty command line yields no arguments;
    // value_or keeps every later argument in its place.
    for (std::size_t i = 1; i < commandLine.size(); ++i)
        arguments.push_back(utf8FromUtf16(commandLine[i]).value_or(std::string()));
    return arguments;
}

} // namespace vesk::runner
