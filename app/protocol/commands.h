#pragma once

#include <QList>
#include <QString>

namespace vesk {

// One line of a text command's reply.
struct ExecLine {
    QString text;
    bool isError = false;
};

// The reply to a text command: its lines in order, error lines flagged.
struct ExecResult {
    QList<ExecLine> lines;

    bool ok() const;
    QString errorText() const;
    QString text() const;

    // Splits a reply payload at line feeds; every non-empty line carries a
    // one-character marker, "-" for an error line.
    static ExecResult parse(const QString &payload);
};

// One command argument between double quotes, or single quotes when it holds a
// double quote. Nothing inside is escaped; a value with both quote characters
// cannot be written and is refused with a VeskException.
QString quote(const QString &value);

// A server error text without a leading "permission denied: ".
QString withoutPermissionDenied(const QString &text);

// A server error text without a leading "Error: " and then without a leading
// "permission denied: ".
QString cleanError(const QString &text);

} // namespace vesk
