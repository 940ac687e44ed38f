#pragma once

#include "protocol/json.h"

#include <QString>

// Where the similarity query finds its query vector: typed as JSON, or stored
// in a field of a document. Every refusal is a VeskException with the
// message the user sees.
namespace vesk::query {

// A typed vector: a non-empty JSON list whose every item is a number, as
// parsed.
json::bj::array typedVector(const QString &text);

// The list stored in the document at the field path (trimmed, one leading
// point removed, split at every point), from the reply to "get" for `key`.
// Only objects are walked into; what it reaches must be a list, whatever its
// items. `field` is quoted in the message as typed (trimmed).
json::bj::array storedVector(const json::bj::object &getReply, const QString &key,
                             const QString &field);

} // namespace vesk::query
