#pragma once

#include <string_view>

namespace devserver {

// Key patterns: * matches any run of characters, ? exactly one character
// (a whole UTF-8 sequence); every other character matches itself.
bool globMatch(std::string_view pattern, std::string_view text);

// The part of a pattern before its first wildcard: every matching key starts
// with it, so a sorted key space can be scanned from there.
std::string_view literalPrefix(std::string_view pattern);

bool hasWildcard(std::string_view pattern);

} // namespace devserver
