#pragma once

#include "protocol/json.h"

#include <QString>
#include <QStringList>

// What the filter query turns its inputs into: the value it sends, the
// target it names and the command it previews. Pure functions, so every rule
// is tested without a server.
namespace vesk::query {

// The six comparisons, in the order the operator selector shows them.
QStringList comparisons();
// The filter's own value kinds: "text", "number", "boolean", "null".
QStringList valueKinds();

// The value sent for the text under the kind: "text" as typed (not trimmed),
// "number" from the trimmed text (an integer when it is one, else a
// floating-point number), "boolean" true only for the trimmed text "true",
// "null" whatever the text. A number that does not read is refused with a
// VeskException "Enter a number.".
json::bj::value typedValue(const QString &kind, const QString &text);

// The trimmed key pattern, a point, and the trimmed field without one
// leading point: "user:*" and ".address.city" give "user:*.address.city".
QString targetOf(const QString &keyPattern, const QString &field);

// The trimmed text read as an integer, or the fallback when it is none.
qint64 limitOf(const QString &text, qint64 fallback);

// The text command the inputs stand for, shown and copied but never sent:
// "get where {target} {cmp} {value} limit {limit}", the limit as typed
// (trimmed), a text value quoted (or "\"…\"" when it holds both quotes),
// null as the word, a number or boolean as its trimmed text.
QString commandOf(const QString &target, const QString &comparison, const QString &kind,
                  const QString &valueText, const QString &limitText);

// The value text after a change of kind: a boolean keeps "true" or "false"
// and starts from "true" otherwise; other kinds keep the text.
QString valueTextForKind(const QString &kind, const QString &valueText);

} // namespace vesk::query
