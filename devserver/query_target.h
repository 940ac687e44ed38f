#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What a query looks at: the keys matching a pattern, and in each document the
// value at a dotted field path. Written "user:*.address.city": the pattern
// ends at the first dot.
struct Target {
    std::string keyPattern;
    std::vector<std::string> path; // empty: the whole value
    std::string text;              // canonical form, also the name of its index
};

// Throws RequestError when the text is no target.
Target parseTarget(std::string_view text);

// The value at a field path, or nullptr when a step is missing or the value
// on the way is not an object.
const boost::json::value *lookupPath(const boost::json::value &document,
                                     const std::vector<std::string> &path);

enum class Comparison { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

std::optional<Comparison> comparisonFromText(std::string_view text);
std::string_view comparisonText(Comparison comparison);

// JSON equality in which numbers compare by value (1 equals 1.0).
bool sameValue(const boost::json::value &a, const boost::json::value &b);

// Ordering compares numbers with numbers and strings with strings; a value of
// another kind never satisfies <, <=, > or >=.
bool satisfies(const boost::json::value &actual, Comparison comparison,
               const boost::json::value &expected);

} // namespace devserver
