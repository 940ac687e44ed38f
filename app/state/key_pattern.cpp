/*
 * Reads key patterns on the client as the server reads them: literalPrefixOf and hasWildcard find
 * the part before the first "*" or "?", keyMatches compares whole code points, and characterAt
 * picks one code point at a UTF-16 position without splitting a surrogate pair.
 */
#include "key_pattern.h"

#include <string>

namespace vesk {

namespace {

bool isWildcard(char32_t c) {
    return c == U'*' || c == U'?';
}

// Iterative matching with one backtrack point for the last "*": linear for
// the patterns people write, never recursive however long the key.
bool matches(const std::u32string &pattern, const std::u32string &key) {
    size_t p = 0;
    size_t k = 0;
    size_t starP = std::u32string::npos;
    size_t starK = 0;
    // For example, with "a*c" against "abxc": "a" matches, "*" records its position, and "c" fails
    // against "b" and then "x", each failure retrying one key character further on until "c" meets
    // "c".
    while (k < key.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == key[k])) {
            ++p;
            ++k;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starK = k;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            k = ++starK;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

QString literalPrefixOf(const QString &pattern) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Checking single UTF-16 units is enough here, because "*" and "?" are never part of a
        // surrogate pair.
        if (isWildcard(pattern[i].unicode()))
            return pattern.left(i);
    }
    return pattern;
}

bool hasWildcard(const QString &pattern) {
    return literalPrefixOf(pattern).size() != pattern.size();
}

bool keyMatches(const QString &pattern, const QString &key) {
    return matches(pattern.toStdU32String(), key.toStdU32String());
}

QString characterAt(const QString &key, qsizetype at) {
    if (at >= key.size())
        return {};
    // A surrogate without its partner is returned alone, as one unit.
    if (key[at].isHighSurrogate() && at + 1 < key.size() && key[at + 1].isLowSurrogate())
        return key.mid(at, 2);
    return key.mid(at, 1);
}

} // namespace vesk
