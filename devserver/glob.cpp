#include "glob.h"

#include <algorithm>

namespace devserver {

namespace {

// Length of the UTF-8 sequence that starts at text[i]; a stray byte counts as
// one character, so matching always moves forward.
size_t characterLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if ((lead >> 5) == 0x6)
        length = 2;
    else if ((lead >> 4) == 0xE)
        length = 3;
    else if ((lead >> 3) == 0x1E)
        length = 4;
    return std::min(length, text.size() - i);
}

} // namespace

bool globMatch(std::string_view pattern, std::string_view text) {
    constexpr size_t none = std::string_view::npos;
    size_t p = 0;
    size_t t = 0;
    size_t starPattern = none; // position after the last * seen
    size_t starText = 0;       // text position that * currently stops at
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            t += characterLength(text, t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starPattern != none) {
            // Let the last * swallow one more character and try again from there.
            starText += characterLength(text, starText);
            t = starText;
            p = starPattern;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string_view literalPrefix(std::string_view pattern) {
    return pattern.substr(0, pattern.find_first_of("*?"));
}

bool hasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

} // namespace devserver
