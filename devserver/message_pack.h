#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace devserver {

// Appends the MessagePack encoding of a JSON value: how objects and arrays
// are kept on disk, and so what their stored sizes are measured on.
void appendMessagePack(const boost::json::value &value, std::string &out);

} // namespace devserver
