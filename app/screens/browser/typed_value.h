#pragma once

// The kinds of value a key holds, how each travels in the "type" and "value"
// fields of a JSON call, and the two conversions between a wire value and the
// text a user edits. Every editor, chooser and tag of a kind goes through
// here, so the data browser and the new-key dialog agree on every rule.

#include "protocol/json.h"
#include "protocol/vesk_exception.h"

#include <QString>
#include <QStringList>

namespace vesk {

class Session;

// What a kind's tag says at a glance. The theme gives each tone its colour
// (colorOfKindTone), so nothing here names a colour.
enum class KindTone {
    Text,   // "string"
    Number, // "number"
    Truth,  // "boolean"
    List,   // "array"
    Record, // "object"
    Binary, // "bytes"
    Moment, // "date", "datetime" and "time" share one
    Plain,  // "null" and any name outside the ten
};

// The ten kinds, in the order of every chooser.
const QStringList &valueKinds();
// Whether the name is one of the ten (exact, lower case).
bool isValueKind(const QString &kind);
KindTone toneOfKind(const QString &kind);
// "array" and "object": edited as JSON text, and shown as a tree.
bool isStructuredKind(const QString &kind);

// The kinds a server offers for editing: the first seven everywhere, the
// three of dates and times only from major version 2 on.
QStringList veskTypesOf(bool isV2);
QStringList veskTypesOf(const Session &session);

// The editable text of a value that arrived under a kind. Never fails:
// arrays and objects as two-space indented JSON, "null" as nothing, every
// other kind as the value's plain text (a string without its quotes).
QString valueToText(const QString &kind, const json::bj::value &value);

// Why a text does not convert for its kind, worded for the user; nothing has
// been sent when it is thrown.
class ValueFormatError : public VeskException {
public:
    using VeskException::VeskException;
};

// The value to send for a kind, from the text as the user left it. Throws
// ValueFormatError ("Enter a number.", "Invalid JSON: ...").
json::bj::value textToValue(const QString &kind, const QString &text);

} // namespace vesk
