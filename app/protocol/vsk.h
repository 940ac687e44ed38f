#pragma once

#include <QList>
#include <QString>

namespace vesk {

// One command of a script file.
struct VskStatement {
    int line = 0; // 1-based line on which the command starts
    QString text; // the lines of a multi-line command joined with a line feed

    bool operator==(const VskStatement &) const = default;
};

// Whether the text leaves a JSON object or array open, so that a command goes
// on over the next line. A bracket opens a value only at the start or after
// white space, a comma or a parenthesis; brackets inside quoted words and JSON
// strings do not count.
bool vskIsOpen(const QString &text);

// Splits a script file into its commands. Throws VeskException
// "line N: this command opens a { or [ that is never closed" when the last
// command never closes its brackets.
QList<VskStatement> vskSplit(const QString &source);

// White space as scripts understand it.
bool vskIsSpace(QChar c);

} // namespace vesk
