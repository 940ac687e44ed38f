#pragma once

#include <QString>

namespace vesk {

// Key patterns as the server reads them: "*" matches any run of characters,
// "?" exactly one character, every other character itself. The client needs
// the same reading to cut a pattern into prefix scans and to filter what
// those scans return.

// The part of a pattern before its first wildcard.
QString literalPrefixOf(const QString &pattern);

// Whether the pattern holds a wildcard at all.
bool hasWildcard(const QString &pattern);

// Whether the key matches the pattern; characters are whole code points.
bool keyMatches(const QString &pattern, const QString &key);

// The character (one code point, so one or two UTF-16 units) of the key at
// UTF-16 position `at`, or an empty text at the end.
QString characterAt(const QString &key, qsizetype at);

} // namespace vesk
