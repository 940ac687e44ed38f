/*
 * Reads and builds the text-command protocol. parse splits a reply into marked lines, which the
 * ExecResult accessors filter or join. quote and the prefix strippers prepare arguments and error
 * texts.
 */
#include "protocol/commands.h"

#include "protocol/vesk_exception.h"

namespace vesk {

bool ExecResult::ok() const {
    for (const auto &line : lines)
        if (line.isError)
            return false;
    return true;
}

QString ExecResult::errorText() const {
    QStringList texts;
    for (const auto &line : lines)
        if (line.isError)
            texts << line.text;
    return texts.join(u'\n');
}

QString ExecResult::text() const {
    QStringList texts;
    texts.reserve(lines.size());
    for (const auto &line : lines)
        texts << line.text;
    return texts.join(u'\n');
}

ExecResult ExecResult::parse(const QString &payload) {
    ExecResult result;
    qsizetype start = 0;
    const qsizetype n = payload.size();
    // Trace of "+a\n-b" (n=5): start 0, end 2 gives "a" (not an error); start 3, end clamped to 5
    // gives "b" (error); start 6 stops the loop. Empty lines, including one after a final line
    // feed, are skipped.
    while (start <= n) {
        qsizetype end = payload.indexOf(u'\n', start);
        if (end < 0)
            end = n;
        if (end > start)
            result.lines.append(
                ExecLine{payload.sliced(start + 1, end - start - 1), payload[start] == u'-'});
        start = end + 1;
    }
    return result;
}

QString quote(const QString &value) {
    // Double quotes are preferred; single quotes are used only when the value holds a double
    // quote.
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    throw VeskException(QStringLiteral("This text cannot contain both \" and ' characters."));
}

QString withoutPermissionDenied(const QString &text) {
    static const QString prefix = QStringLiteral("permission denied: ");
    return text.startsWith(prefix) ? text.sliced(prefix.size()) : text;
}

QString cleanError(const QString &text) {
    static const QString prefix = QStringLiteral("Error: ");
    // Order matters: "Error: permission denied: x" becomes "x", but "permission denied: Error: x"
    // becomes "Error: x".
    return withoutPermissionDenied(text.startsWith(prefix) ? text.sliced(prefix.size()) : text);
}

} // namespace vesk
