#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace devserver {

// The kinds a stored value can have. Dates and times exist from version 2 on.
enum class Kind { String, Number, Boolean, Null, Array, Object, Bytes, Date, DateTime, Time };

std::optional<Kind> kindFromName(std::string_view name);
std::string_view kindName(Kind kind);
bool kindNeedsVersion2(Kind kind);

// The kind of a plain JSON value, for values written without one.
Kind inferKind(const boost::json::value &value);

// Turns the value a client sent for a kind into the stored value: numbers
// arrive as text and are parsed, Base64 is checked, dates and times are
// checked and written in one canonical form. Throws RequestError with a
// message fit for the user when the value does not suit the kind.
boost::json::value normalizeValue(Kind kind, const boost::json::value &sent);

// A JSON number from its text: an integer when the text is one, otherwise a
// finite floating-point number.
std::optional<boost::json::value> parseNumber(std::string_view text);

} // namespace devserver
