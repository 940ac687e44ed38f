#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <boost/json.hpp>

namespace vesk::json {

namespace bj = boost::json;

// Documents nested deeper than this are refused: every walk over a value
// (printing, the tree view) may recurse, so the depth must stay bounded.
inline constexpr int maxDepth = 256;

// Parses one JSON document. Throws VeskException with a readable message on a
// syntax error or a document nested deeper than maxDepth.
bj::value parse(QByteArrayView utf8);

// Parses a document that must be an object (a JSON call's reply).
bj::object parseObject(QByteArrayView utf8);

// Compact encoding, as sent on the wire.
QByteArray encode(const bj::value &value);
// The same, appended to `out`: a request is written straight into what goes
// to the socket.
void encodeTo(QByteArray &out, const bj::value &value);

// The two-space indented text form: ": " after member names, [] and {} when
// empty, numbers in their shortest round-trip form, UTF-8 kept as it is.
QString pretty(const bj::value &value);
std::string prettyUtf8(const bj::value &value);

// Helpers for reading replies: a string member's text, or the fallback.
QString toQString(const bj::string &s);
bj::string fromQString(const QString &s);

} // namespace vesk::json
