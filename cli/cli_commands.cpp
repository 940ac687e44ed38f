/*
 * Runs the client's one-shot commands over an already open VeskClient and turns each outcome into
 * a process exit code: exitOk on success, exitFailed when the server answers with an error,
 * exitConnection when a VeskException ends the call (apiCall instead asks the client whether it
 * closed). printLines is the shared printer that execCommand and runScript feed. runScript sends
 * its statements one at a time, awaiting each answer before sending the next. watchNotifications
 * subscribes to every change, then waits on a Pending that the client's signals complete.
 */
#include "cli_commands.h"

#include "exit_codes.h"
#include "terminal_io.h"

namespace vesk::cli {

void printLines(const ExecResult &result) {
    // Lines print in the order the result holds them, each to the stream its isError flag picks.
    for (const ExecLine &line : result.lines) {
        if (line.isError)
            printErr(line.text);
        else
            printOut(line.text);
    }
}

QCoro::Task<int> execCommand(VeskClient &client, QString text) {
    try {
        // A VeskException here always counts as a lost connection, unlike apiCall, which asks
        // isClosed; an answer that is not ok still prints its lines and gives exitFailed.
        const ExecResult result = co_await client.exec(std::move(text));
        printLines(result);
        co_return result.ok() ? exitOk : exitFailed;
    } catch (const VeskException &e) {
        printErr(e.message());
        co_return exitConnection;
    }
}

QCoro::Task<int> apiCall(VeskClient &client, json::bj::object request) {
    try {
        const json::bj::object reply = co_await client.api(std::move(request));
        printOut(json::pretty(reply));
        co_return exitOk;
    } catch (const VeskException &e) {
        printErr(e.message());
        // A refusal or an unreadable reply leaves the connection standing;
        // only a lost connection has closed the client.
        co_return client.isClosed() ? exitConnection : exitFailed;
    }
}

QCoro::Task<int> runScript(VeskClient &client, QString fileName, QList<VskStatement> statements) {
    const qsizetype total = statements.size();
    for (qsizetype k = 0; k < total; ++k) {
        const VskStatement &statement = statements[k];
        ExecResult result;
        try {
            // The next statement is sent only after this one's answer has come back, so statements
            // never overlap.
            result = co_await client.exec(statement.text);
        } catch (const VeskException &e) {
            printErr(e.message());
            co_return exitConnection;
        }
        printLines(result);
        // Stops at the first statement whose answer is not ok; k + 1 counts the failing one as
        // run, so the third of five failing reports "3 of 5 commands run".
        if (!result.ok()) {
            printErr(QStringLiteral("%1: stopped at line %2 (%3 of %4 commands run).")
                         .arg(fileName, QString::number(statement.line), QString::number(k + 1),
                              QString::number(total)));
            co_return exitFailed;
        }
    }
    // The summary goes to standard error, which leaves standard output to the commands' own lines.
    printErr(QStringLiteral("%1: %2 commands run.").arg(fileName, QString::number(total)));
    co_return exitOk;
}

QCoro::Task<int> watchNotifications(VeskClient &client, std::optional<int> count) {
    // Both ends of the watch complete this from a signal; the coroutine
    // resumes from the event loop, outside the client's receive handler.
    Pending<int> finished;
    // seen is captured by reference; context is destroyed with the coroutine frame, and that
    // disconnects both lambdas, so they cannot touch seen afterwards.
    int seen = 0;
    QObject context;
    QObject::connect(&client, &VeskClient::notification, &context,
                     [&, finished](const QString &text) mutable {
                         // Ignores signals that arrive after completion, such as a notification
                         // past the count or a close after the count was reached.
                         if (finished.isDone())
                             return;
                         printOut(text);
                         // Without a count the watch ends only through closed; with --count 3 the
                         // third notification completes it with exitOk.
                         if (count && ++seen >= *count)
                             finished.completeLater(exitOk);
                     });
    QObject::connect(&client, &VeskClient::closed, &context,
                     [finished](const QString &reason) mutable {
                         if (finished.isDone())
                             return;
                         printErr(reason);
                         finished.completeLater(exitConnection);
                     });

    try {
        // Both connections exist before the subscribe is sent, so a close during it still
        // completes finished.
        const ExecResult subscribed = co_await client.exec(QStringLiteral("subscribe *"));
        if (!subscribed.ok()) {
            for (const ExecLine &line : subscribed.lines)
                if (line.isError)
                    printErr(line.text);
            co_return exitFailed;
        }
    } catch (const VeskException &e) {
        // The closed signal has already said why.
        if (!finished.isDone())
            printErr(e.message());
        co_return exitConnection;
    }
    // Yields whichever code the first completing signal set.
    co_return co_await finished;
}

} // namespace vesk::cli
