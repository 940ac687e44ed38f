#pragma once

#include "protocol/json.h"

#include <optional>

namespace vesk::json {

// Parses a document a person typed. When it does not parse, returns nothing
// and sets reason to the parser's own description of the fault and where it
// stopped ("syntax error at line 2, column 7"), so that it can be corrected.
// Bounded by maxDepth like parse().
std::optional<bj::value> parseTyped(QByteArrayView utf8, QString &reason);
// The same for a text as it is edited: it reaches the parser in pieces, so a
// value of megabytes is not first copied whole into UTF-8. The pieces are
// encoded exactly as QString::toUtf8() encodes the whole.
std::optional<bj::value> parseTyped(QStringView text, QString &reason);

} // namespace vesk::json
