#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Deeper documents are refused instead of risking the stack.
inline constexpr int kMaxJsonDepth = 64;

// Parses one JSON text (strict UTF-8, depth limited). On failure returns
// nothing and sets error to the parser's description.
std::optional<boost::json::value> parseJson(std::string_view text, std::string &error);

// Parses the JSON value at the start of text and says where it ended, so a
// command can go on after it ("put k {...} ttl 60").
std::optional<boost::json::value> parseJsonPrefix(std::string_view text, size_t &consumed,
                                                  std::string &error);

// JSON text for people: two-space indentation, ": " after names, numbers in
// their shortest form that reads back to the same value.
std::string prettyJson(const boost::json::value &value);

// The same on one line, with ", " and ": " separators.
std::string compactJson(const boost::json::value &value);

} // namespace devserver
