#pragma once

#include <boost/json/object.hpp>

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Reading the members of a JSON call; a member of the wrong type throws
// RequestError naming it.
std::string requiredString(const boost::json::object &request, std::string_view name);
std::optional<std::string> optionalString(const boost::json::object &request,
                                          std::string_view name);
// A whole number within [minimum, maximum]; a fractional number is cut.
std::optional<qint64> optionalInteger(const boost::json::object &request, std::string_view name,
                                      qint64 minimum, qint64 maximum);
std::optional<double> optionalNumber(const boost::json::object &request, std::string_view name);
const boost::json::value &requiredValue(const boost::json::object &request, std::string_view name);

// Key names are what the shell can address: not empty, at most 1024 bytes,
// no white space, backticks or control characters.
void checkKeyName(std::string_view key);

} // namespace devserver
