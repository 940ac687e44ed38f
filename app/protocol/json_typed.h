#pragma once

#include "protocol/json.h"

#include <optional>

namespace vesk::json {

// Parses a document a person typed. When it does not parse, returns nothing
// and sets reason to the parser's own description of the fault and where it
// stopped ("syntax error at line 2, column 7"), so that it can be corrected.
// Bounded by maxDepth like parse().
std::optional<bj::value> parseTyped(QByteArrayView utf8, QString &reason);

} // namespace vesk::json
