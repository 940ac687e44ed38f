/*
 * Runs statements from standard input one at a time. statement holds a statement while vskIsOpen
 * says it is unfinished, and startLine keeps its first line number for the error message at the
 * end of input. An error answer sets the result to exitFailed and the loop goes on; a thrown error
 * ends it at once with exitConnection.
 */
#include "repl.h"

#include "cli_commands.h"
#include "exit_codes.h"
#include "protocol/vsk.h"

namespace vesk::cli {

namespace {

const QString prompt = QStringLiteral("vesk> ");
const QString continuationPrompt = QStringLiteral("  ... ");

qsizetype leadingSpace(const QString &line) {
    qsizetype i = 0;
    while (i < line.size() && vskIsSpace(line[i]))
        ++i;
    return i;
}

bool isBlankOrComment(const QString &line) {
    const QStringView rest = QStringView(line).sliced(leadingSpace(line));
    // Applied only between statements; inside an open statement, blank and comment lines are
    // appended as they are.
    return rest.isEmpty() || rest.startsWith(u'#') || rest.startsWith(u"--");
}

} // namespace

QCoro::Task<int> interactive(VeskClient &client, StdinLines &input, bool showPrompt) {
    int code = exitOk;
    std::optional<QString> statement;
    int lineNumber = 0;
    int startLine = 0;
    for (;;) {
        if (showPrompt)
            promptOut(statement ? continuationPrompt : prompt);
        const std::optional<QString> line = input.readLine();
        if (!line)
            break;
        ++lineNumber;
        if (!statement) {
            if (isBlankOrComment(*line))
                continue;
            // Leading space is stripped from the first line of a statement only.
            statement = line->sliced(leadingSpace(*line));
            startLine = lineNumber;
        } else {
            *statement += u'\n' + *line;
        }
        if (vskIsOpen(*statement))
            continue;

        // The exchange empties statement before the await, so the next line starts a new
        // statement.
        const QString text = *std::exchange(statement, std::nullopt);
        try {
            const ExecResult result = co_await client.exec(text);
            printLines(result);
            if (!result.ok())
                code = exitFailed;
        } catch (const VeskException &e) {
            printErr(e.message());
            co_return exitConnection;
        }
    }
    if (showPrompt)
        promptOut(QStringLiteral("\n"));
    if (statement) {
        printErr(QStringLiteral("line %1: this command opens a { or [ that is never closed")
                     .arg(startLine));
        co_return exitFailed;
    }
    co_return code;
}

} // namespace vesk::cli
