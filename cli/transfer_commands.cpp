/*
 * Runs export and import with a progress line on standard error. Export hands exportKeys hooks
 * that write each line, report progress and ask whether to stop; a short write both marks the
 * export failed and stops it. Import hands importKeys hooks that read lines from the open file and
 * report problems by line number. Both then turn the outcome into an exit code.
 */
#include "transfer_commands.h"

#include "exit_codes.h"
#include "progress_line.h"
#include "state/key_export.h"
#include "terminal_io.h"

#include <cstdio>

namespace vesk::cli {

QCoro::Task<int> exportCommand(VeskClient &client, QString pattern, QSaveFile *out) {
    ProgressLine progress(QStringLiteral("keys"));
    bool writeFailed = false;
    ExportHooks hooks;
    // A short write to the file or to standard output sets writeFailed, and the cancelled hook
    // returns it, so exportKeys stops at the first short write.
    hooks.write = [out, &writeFailed](const QByteArray &line) {
        if (out) {
            if (out->write(line) != line.size())
                writeFailed = true;
        } else if (std::fwrite(line.constData(), 1, size_t(line.size()), stdout) !=
                   size_t(line.size())) {
            writeFailed = true;
        }
    };
    hooks.progress = [&progress](qint64 done) { progress.update(done); };
    hooks.cancelled = [&writeFailed]() { return writeFailed; };

    ExportOutcome outcome;
    try {
        outcome = co_await exportKeys(&client, std::move(pattern), std::move(hooks));
    } catch (const VeskException &e) {
        progress.clear();
        printErr(e.message());
        // A closed client means the connection was lost (3); otherwise the server refused the
        // export (1).
        co_return client.isClosed() ? exitConnection : exitFailed;
    }
    progress.finish(outcome.exported);
    std::fflush(stdout);
    // Short-circuit: commit is not attempted after a write failure, and an uncommitted QSaveFile
    // leaves the target name untouched.
    if (writeFailed || (out && !out->commit())) {
        printErr(out ? out->fileName() + QStringLiteral(": cannot be written (") +
                           out->errorString() + u')' + u'.'
                     : QStringLiteral("The output cannot be written."));
        co_return exitFailed;
    }
    // Unreachable keys make the result a failure even though the reachable keys were written and
    // committed.
    if (outcome.unreachable > 0) {
        printErr(QString::number(outcome.unreachable) +
                 QStringLiteral(" keys could not be reached: their names go on with \"*\" or "
                                "\"?\", which a pattern cannot single out. The export is "
                                "incomplete."));
        co_return exitFailed;
    }
    co_return exitOk;
}

QCoro::Task<int> importCommand(VeskClient &client, QFile *in, ImportMode mode, bool stopOnError) {
    ProgressLine progress(QStringLiteral("keys"));
    ImportHooks hooks;
    // Only the line feed is removed; a carriage return before it stays part of the line.
    hooks.nextLine = [in]() -> std::optional<QByteArray> {
        if (in->atEnd())
            return std::nullopt;
        QByteArray line = in->readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        return line;
    };
    hooks.report = [&progress](qint64 line, const QString &message) {
        // Cleared first so the message does not run into the progress text.
        progress.clear();
        printErr(QStringLiteral("line ") + QString::number(line) + QStringLiteral(": ") + message);
    };
    hooks.progress = [&progress](const ImportOutcome &outcome) { progress.update(outcome.done()); };

    ImportOutcome outcome;
    try {
        outcome = co_await importKeys(&client, mode, stopOnError, std::move(hooks));
    } catch (const VeskException &e) {
        progress.clear();
        printErr(e.message());
        co_return exitConnection;
    }
    progress.finish(outcome.done());
    printOut(outcome.summary());
    // Any skipped or failed line gives exitFailed.
    co_return outcome.skipped == 0 && outcome.failed == 0 ? exitOk : exitFailed;
}

} // namespace vesk::cli
