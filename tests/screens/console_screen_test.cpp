// The console's state: running commands against the development server, the
// history under Up and Down, Enter in single- and multi-line input, the words
// handled locally, the session reload and touch after commands, script files
// run statement by statement (stopping at the first error, refusing files
// that cannot be read), a connection that goes away under a command, and the
// output's rows and its selection across them. Where the exact requests
// matter, a fake server stands in.

#include "console_fixture.h"
#include "state/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vesk;
using namespace vesk::test;

namespace {

// Runs the input or a given text and waits until the command has finished,
// touch included.
void runAndWait(ConsoleScreenState &console, Session &session, std::optional<QString> text = {}) {
    // Taken before the command starts, so the command's own touch shows up later as a revision
    // larger than this one.
    const int revision = session.revision();
    // A given text runs through runText and leaves the input alone; without one, run() takes
    // whatever is in the input, as Enter would.
    if (text)
        console.runText(*text);
    else
        console.run();
    // The revision may also move by the debounced touch of an earlier test's
    // changes, while this command still runs: wait for both.
    QVERIFY(
        QTest::qWaitFor([&] { return session.revision() > revision && !console.busy(); }, 10000));
}

// Runs a picked file and waits for the message that ends every run.
QList<QVariant> runFileAndWait(ConsoleScreenState &console) {
    // The spy exists before runFile is called, so a report sent during runFile itself, before any
    // waiting starts, is still caught.
    QSignalSpy reported(&console, &ConsoleScreenState::reported);
    console.runFile();
    // Waits only when nothing has arrived yet, so an early report is not missed. On a timeout the
    // empty list lets the caller's comparison fail rather than calling takeFirst on an empty spy.
    if (reported.isEmpty() && !reported.wait(15000))
        return {};
    // The first report's arguments. In the tests these are the message text and a flag that is
    // true when a file run stopped at an error and false when it ran through.
    return reported.takeFirst();
}

// The co_return that can never be reached is what makes this a coroutine. The throw therefore
// happens inside the task's body and not at the call, which is how aPickerThatFailsIsReported
// expects the console to meet it.
QCoro::Task<std::optional<VskFile>> failingPicker() {
    throw VeskException(QStringLiteral("The file dialog cannot be opened here."));
    co_return std::nullopt;
}

// Reads a key straight through the session's client and blocks until the reply arrives. This
// checks what a console command stored on the server, apart from what the console showed.
QString serverValue(Session &session, const QString &key) {
    return vesk::waitFor(session.client()->exec(QStringLiteral("get ") + key)).text();
}

} // namespace

// Most tests share one development server and one session, both made once for the class. Tests
// that need exact requests, held replies or scripted answers use a FakeSession instead.
class ConsoleScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> m_server;
    // The shared session lives across tests, so its revision and history carry over. Tests
    // therefore compare against a revision read at their own start, never against a fixed number.
    std::unique_ptr<Session> m_session;

private slots:
    void initTestCase() {
        // The account ann:editor:secret given here is the one loginPicksUpTheNewAccount signs in
        // as, and whose role it expects to see.
        m_server = std::make_unique<DevServerProcess>(
            QStringList{"--debug-commands", "--account", "ann:editor:secret"});
        // If the server cannot start, initTestCase fails and Qt Test runs none of the test
        // functions. The server's error string is shown as the reason.
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_session = sessionOn(m_server->port());
    }
    void cleanupTestCase() {
        // The session is reset first, so its connection is torn down while the server process is
        // still running.
        m_session.reset();
        m_server.reset();
    }

    // --- Commands ---------------------------------------------------------

    void aCommandBecomesAnEntry() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        // The spaces around the command are there to show the trimming: the entry's command and
        // the history item are the trimmed text.
        console.setInput(QStringLiteral("  put console:greeting \"hello\"  "));
        runAndWait(console, *m_session);

        QCOMPARE(console.output()->entryCount(), 1);
        const ConsoleEntry &entry = console.output()->entries().front();
        QCOMPARE(entry.command, QStringLiteral("put console:greeting \"hello\""));
        // linesOf prefixes '+' for an ordinary line and '-' for an error line, so this is a single
        // non-error line OK.
        QCOMPARE(linesOf(entry), QStringList{"+OK"});
        // A typed command has no source; only statements from a script file carry a file:line
        // source.
        QVERIFY(!entry.source);
        QVERIFY(entry.elapsedNs > 0);
        QVERIFY(console.input().isEmpty());
        QCOMPARE(console.history(), QStringList{entry.command});
        // After a run the history position equals the history's size, one past the newest item, so
        // nothing is recalled until Up is pressed.
        QCOMPARE(console.historyPosition(), 1);
        QVERIFY(serverValue(*m_session, "console:greeting").contains("hello"));
    }

    void errorLinesAreShownNotRaised() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        // An unknown command gets an error reply from the server. It becomes the entry's error
        // line, and runAndWait still finishes because the failed command touches the session too.
        runAndWait(console, *m_session, QStringLiteral("frobnicate now"));
        const ConsoleEntry &entry = console.output()->entries().front();
        QVERIFY(entry.failed());
        QCOMPARE(entry.lines.size(), 1);
        QVERIFY2(entry.lines.front().text.contains("unknown command"),
                 qPrintable(entry.lines.front().text));
        // Failed commands still go into the history, so they can be recalled and corrected.
        QCOMPARE(console.history(), QStringList{"frobnicate now"});
    }

    void everyCommandTouchesTheSession() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        const int revision = m_session->revision();
        runAndWait(console, *m_session, QStringLiteral("whoami"));
        runAndWait(console, *m_session, QStringLiteral("no such command"));
        // Each command adds exactly one to the revision, whether it succeeds or fails: two
        // commands, two touches.
        QCOMPARE(m_session->revision(), revision + 2);
    }

    void theInputRunsAsOneCommandWhateverItsLines() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        // The newline sits inside the braces. The whole input, newline included, is sent as one
        // command, and the entry's command keeps the newline.
        const QString command = QStringLiteral("put console:doc {\"tags\": [1,\n2], \"x\": 3}");
        console.setInput(command);
        runAndWait(console, *m_session);
        QCOMPARE(commandsOf(*console.output()), QStringList{command});
        QCOMPARE(linesOf(console.output()->entries().front()), QStringList{"+OK"});
        QVERIFY(serverValue(*m_session, "console:doc").contains("\"tags\""));
    }

    // --- Enter --------------------------------------------------------------

    void enter_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("handled");
        // handled is what onKey returns, meaning the console took the key; runs means a command
        // was sent. A row can be handled without running, as the blank input shows.
        QTest::addColumn<bool>("runs");

        // One "{" and one "[" are left open, so Enter must not run the input. The second string
        // closes both across a line break and does run.
        const QString open = QStringLiteral("put k {\"a\": [1,");
        const QString closed = QStringLiteral("put k {\"a\": [1,\n2]}");
        QTest::newRow("enter runs a single line")
            << "whoami" << int(Qt::Key_Return) << 0 << false << true << true;
        QTest::newRow("keypad enter runs too")
            << "whoami" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true << true;
        QTest::newRow("shift+enter starts a new line")
            << "whoami" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false << false;
        QTest::newRow("an open bracket starts a new line")
            << open << int(Qt::Key_Return) << 0 << false << false << false;
        QTest::newRow("closed brackets over two lines run")
            << closed << int(Qt::Key_Return) << 0 << false << true << true;
        // The brace sits inside single quotes, so bracket counting skips it and the input counts
        // as complete.
        QTest::newRow("a brace inside a quoted word is no bracket")
            << "keys 'a {'" << int(Qt::Key_Return) << 0 << false << true << true;
        // Whitespace only: the console takes the key so no newline is added, but sends nothing,
        // and the input stays as it was.
        QTest::newRow("an empty input takes the key and sends nothing")
            << "   " << int(Qt::Key_Return) << 0 << false << true << false;
        // An auto-repeated Enter is left to the input, which is what a held key produces.
        QTest::newRow("a repeated enter is the input's")
            << "whoami" << int(Qt::Key_Return) << 0 << true << false << false;
        QTest::newRow("other keys are the input's")
            << "whoami" << int(Qt::Key_A) << 0 << false << false << false;
    }
    void enter() {
        QFETCH(QString, input);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, handled);
        QFETCH(bool, runs);
        ConsoleScreenState console;
        console.setSession(m_session.get());
        console.setInput(input);
        // onKey is true only when the console consumed the key. When it is false, the text field
        // is expected to handle the key itself.
        QCOMPARE(console.onKey(key, modifiers, autoRepeat), handled);
        // Checked straight after onKey, before any reply can have arrived, so a run must set busy
        // at once.
        QCOMPARE(console.busy(), runs);
        // One outstanding request when the row runs, none otherwise. This shows Enter sends at
        // most one command.
        QCOMPARE(m_session->client()->pendingCount(), runs ? 1 : 0);
        if (runs) {
            QTRY_COMPARE(console.output()->entryCount(), 1);
            QCOMPARE(console.output()->entries().front().command, input.trimmed());
            QTRY_VERIFY(!console.busy());
        } else {
            // A key the console did not run leaves the input untouched; inserting a newline or a
            // character is the text field's job.
            QCOMPARE(console.input(), input);
        }
        // Waits for the reply so the next data row starts with no request outstanding on the
        // shared session.
        QTRY_COMPARE(m_session->client()->pendingCount(), 0);
    }

    // --- History ------------------------------------------------------------

    void history_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("input");
        // The position is the index of the recalled history item, or the history's size when the
        // input is empty past the newest. Each key is U for Up or D for Down.
        QTest::addColumn<int>("position");

        const QStringList ab{"a", "b"};
        QTest::newRow("at the end nothing is recalled yet") << ab << ""
                                                            << "" << 2;
        QTest::newRow("up gives the newest") << ab << "U"
                                             << "b" << 1;
        QTest::newRow("up again gives the one before") << ab << "UU"
                                                       << "a" << 0;
        QTest::newRow("up stops at the oldest") << ab << "UUU"
                                                << "a" << 0;
        // With a and b, UUUD runs like this: Up gives b (1), Up gives a (0), Up stays at a (0),
        // Down gives b (1).
        QTest::newRow("down after the oldest gives the next") << ab << "UUUD"
                                                              << "b" << 1;
        QTest::newRow("down past the newest empties the input") << ab << "UUUDD"
                                                                << "" << 2;
        QTest::newRow("down stays at the empty input") << ab << "UUUDDD"
                                                       << "" << 2;
        QTest::newRow("down at the end does nothing") << ab << "D"
                                                      << "" << 2;
        QTest::newRow("one command: up and up again") << QStringList{"a"} << "UU"
                                                      << "a" << 0;
        // A command that repeats the one just before it is stored once, so two runs of stats make
        // a one-item history.
        QTest::newRow("a repeat is one history item") << QStringList{"stats", "stats"} << "UU"
                                                      << "stats" << 0;
        // Repeats that are not adjacent are all kept: three items, so three Ups reach the oldest
        // stats at position 0.
        QTest::newRow("a command between repeats keeps all three")
            << QStringList{"stats", "whoami", "stats"} << "UUU"
            << "stats" << 0;
    }
    void history() {
        QFETCH(QStringList, commands);
        QFETCH(QString, keys);
        QFETCH(QString, input);
        QFETCH(int, position);
        ConsoleScreenState console;
        console.setSession(m_session.get());
        for (const QString &command : commands)
            runAndWait(console, *m_session, command);
        QStringList expectedHistory;
        // Builds the expected history by the same rule the rows describe: a command is dropped
        // only when it equals the item just before it.
        for (const QString &command : commands)
            if (expectedHistory.isEmpty() || expectedHistory.constLast() != command)
                expectedHistory << command;
        QCOMPARE(console.history(), expectedHistory);
        QCOMPARE(console.historyPosition(), int(expectedHistory.size()));

        // caretToEnd must fire once for every handled arrow, even one that cannot move, such as Up
        // at the oldest item or Down at the end.
        QSignalSpy caret(&console, &ConsoleScreenState::caretToEnd);
        for (const QChar k : keys)
            QVERIFY(console.onKey(k == u'U' ? Qt::Key_Up : Qt::Key_Down, 0, false));
        QCOMPARE(console.input(), input);
        QCOMPARE(console.historyPosition(), position);
        QCOMPARE(caret.size(), keys.size());
    }

    // The cases where Up and Down are not taken for history: there is no history yet, the input
    // has several lines (so the caret can move between them), or the key is an auto-repeat.
    void arrowsAreTheInputsWhenTheyCannotRecall_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("autoRepeat");
        QTest::newRow("no history yet") << QStringList{} << "stats" << false;
        QTest::newRow("a multi-line input") << QStringList{"whoami"} << "put k {\n}" << false;
        QTest::newRow("a key repeat") << QStringList{"whoami"} << "stats" << true;
    }
    void arrowsAreTheInputsWhenTheyCannotRecall() {
        QFETCH(QStringList, commands);
        QFETCH(QString, input);
        QFETCH(bool, autoRepeat);
        ConsoleScreenState console;
        console.setSession(m_session.get());
        for (const QString &command : commands)
            runAndWait(console, *m_session, command);
        console.setInput(input);
        // Both arrows return false and change neither the input nor the position.
        QVERIFY(!console.onKey(Qt::Key_Up, 0, autoRepeat));
        QVERIFY(!console.onKey(Qt::Key_Down, 0, autoRepeat));
        QCOMPARE(console.input(), input);
        // Equals the number of commands only because these rows contain no adjacent repeats that
        // would be collapsed.
        QCOMPARE(console.historyPosition(), int(commands.size()));
    }

    // --- Local words ----------------------------------------------------------

    void localWords_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("clears");
        QTest::addColumn<QString>("message");
        QTest::newRow("clear") << "clear" << true << "";
        QTest::newRow("CLS in capitals with spaces around it") << "  CLS  " << true << "";
        // Only the first word counts, in any case, and words after it are ignored: Clear
        // everything still clears.
        QTest::newRow("clear with words after it") << "Clear everything" << true << "";
        // exit and quit send nothing. They report leaveMessage and keep both the output and the
        // input.
        QTest::newRow("Exit now") << "Exit now" << false << ConsoleScreenState::leaveMessage;
        QTest::newRow("quit") << "quit" << false << ConsoleScreenState::leaveMessage;
    }
    void localWords() {
        QFETCH(QString, input);
        QFETCH(bool, clears);
        QFETCH(QString, message);
        ConsoleScreenState console;
        console.setSession(m_session.get());
        // One real command first, so a clear has an entry to remove and the history can be shown
        // to be left untouched by the local words.
        runAndWait(console, *m_session, QStringLiteral("whoami"));
        QSignalSpy reported(&console, &ConsoleScreenState::reported);
        const int revision = m_session->revision();

        console.setInput(input);
        // The key is consumed even though nothing is sent, so Enter does not add a newline to the
        // input.
        QVERIFY(console.onKey(Qt::Key_Return, 0, false));

        QVERIFY(!console.busy());
        QCOMPARE(m_session->client()->pendingCount(), 0); // nothing sent
        QCOMPARE(console.output()->entryCount(), clears ? 0 : 1);
        QCOMPARE(console.input(), clears ? QString() : input);
        // Local words are never added to the history; it still holds only whoami.
        QCOMPARE(console.history(), QStringList{"whoami"});
        QCOMPARE(console.historyPosition(), 1);
        QCOMPARE(reported.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(reported.front(), QVariantList({message, false}));
        // Spins the event loop once so that any queued touch would have run before the revision is
        // compared.
        QTest::qWait(0);
        QCOMPARE(m_session->revision(), revision);
    }

    // clear() empties only the output. The input and the history stay, and entriesChanged fires
    // exactly once.
    void clearLeavesInputAndHistory() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        runAndWait(console, *m_session, QStringLiteral("whoami"));
        console.setInput(QStringLiteral("stats"));
        QSignalSpy entries(&console, &ConsoleScreenState::entriesChanged);
        console.clear();
        QVERIFY(!console.hasEntries());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(console.input(), QStringLiteral("stats"));
        QCOMPARE(console.history(), QStringList{"whoami"});
    }

    // --- The session after a command -----------------------------------------

    void workspaceAuthAndLoginReloadTheSession_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("reply");
        // A reload follows any command whose first word is workspace, auth or login, in any case,
        // whether the reply is success or an error.
        QTest::newRow("workspace") << "workspace create x" << QByteArray("+created x\n");
        QTest::newRow("Workspace, whatever its case") << "Workspace create x" << QByteArray();
        QTest::newRow("WORKSPACE even when it fails")
            << "WORKSPACE switch x" << QByteArray("-Error: no such workspace\n");
        QTest::newRow("auth") << "auth ann secret" << QByteArray("+signed in\n");
        QTest::newRow("login") << "LOGIN ann secret" << QByteArray("-Error: wrong password\n");
    }
    void workspaceAuthAndLoginReloadTheSession() {
        QFETCH(QString, command);
        QFETCH(QByteArray, reply);
        FakeSession f;
        // load() returns an empty string when the fake session loaded without error.
        QCOMPARE(f.load(), QString());
        f.server.answerCommand(command, reply);
        ConsoleScreenState console;
        console.setSession(f.session.get());
        // The reload has to read this list: the session ending with two workspaces proves the
        // reload ran after the command.
        f.server.answer("workspaces", R"({"workspaces":[{"name":"default"},{"name":"x"}]})");
        const qsizetype whoamis = f.server.count("whoami");
        runAndWait(console, *f.session, command);
        // A reload asks whoami exactly once more than before the command.
        QCOMPARE(f.server.count("whoami"), whoamis + 1);
        QCOMPARE(f.session->workspaces().size(), 2);
    }

    void otherCommandsDoNotReload_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("stats") << "stats";
        // The whole first word must match: workspaces only begins with workspace, so no reload
        // follows.
        QTest::newRow("a word that only begins with workspace") << "workspaces";
        QTest::newRow("login not as the first word") << "get login";
    }
    void otherCommandsDoNotReload() {
        QFETCH(QString, command);
        FakeSession f;
        QCOMPARE(f.load(), QString());
        ConsoleScreenState console;
        console.setSession(f.session.get());
        const qsizetype whoamis = f.server.count("whoami");
        runAndWait(console, *f.session, command);
        // The fake logs each sent command under an "exec: " label. This command was sent exactly
        // once, and no whoami followed it.
        QCOMPARE(f.server.count("exec: " + command), 1);
        QCOMPARE(f.server.count("whoami"), whoamis);
    }

    void loginPicksUpTheNewAccount() {
        // A fresh session keeps the shared session's user as it was for the other tests.
        auto session = sessionOn(m_server->port());
        QCOMPARE(session->user(), QStringLiteral("vesk"));
        ConsoleScreenState console;
        console.setSession(session.get());
        runAndWait(console, *session, QStringLiteral("login ann secret"));
        QVERIFY(!console.output()->entries().front().failed());
        // After login, the reload reads the account the server was started with: its user and its
        // editor role.
        QCOMPARE(session->user(), QStringLiteral("ann"));
        QCOMPARE(session->role(), QStringLiteral("editor"));
    }

    void aFailedReloadIsIgnored() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        ConsoleScreenState console;
        console.setSession(f.session.get());
        // whoami now fails, so the reload fails. The command's entry is still kept, and the
        // session keeps the workspace it had.
        f.server.answer("whoami", "no access", 1);
        runAndWait(console, *f.session, QStringLiteral("auth bob x"));
        QCOMPARE(console.output()->entryCount(), 1);
        QCOMPARE(f.session->workspace(), QStringLiteral("default"));
    }

    void aReplyWithoutLinesIsAnEntryWithoutLines() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        ConsoleScreenState console;
        console.setSession(f.session.get());
        runAndWait(console, *f.session, QStringLiteral("subscribe *"));
        QVERIFY(console.output()->entries().front().lines.isEmpty());
        // Row 0 is the command's row. A reply without lines gets a placeholder row of kind empty,
        // showing (no output).
        const QModelIndex row = console.output()->index(1);
        QCOMPARE(row.data(ConsoleOutput::KindRole).toString(), QStringLiteral("empty"));
        QCOMPARE(row.data(ConsoleOutput::TextRole).toString(), QStringLiteral("(no output)"));
    }

    // --- Busy -------------------------------------------------------------------

    void nothingStartsWhileACommandRuns() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        ConsoleScreenState console;
        console.setSession(f.session.get());
        auto picker = PickerOverride::giving(scriptFile("x.vsk", "stats"));
        // While held, the fake sends no replies until release, so the first command stays busy.
        f.server.hold();
        console.runText(QStringLiteral("stats"));
        QVERIFY(console.busy());
        // runText, Enter and runFile are all refused while busy. The picker is never even opened,
        // and only the first request is ever out.
        console.runText(QStringLiteral("whoami"));
        console.setInput(QStringLiteral("whoami"));
        // Enter is still consumed while busy, so the typed whoami neither runs nor gains a
        // newline.
        QVERIFY(console.onKey(Qt::Key_Return, 0, false));
        console.runFile();
        QCOMPARE(picker.calls(), 0);
        QCOMPARE(f.session->client()->pendingCount(), 1);
        // clear stays available during a run and must not disturb the command that is still
        // running.
        console.clear(); // stays available
        f.server.release();
        QTRY_VERIFY(!console.busy());
        QCOMPARE(commandsOf(*console.output()), QStringList{"stats"});
        QCOMPARE(f.server.count("exec: whoami"), 0);
        // The input survives because the refused Enter never took it.
        QCOMPARE(console.input(), QStringLiteral("whoami")); // still to be run
    }

    void whatIsTypedWhileACommandRunsStays() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        ConsoleScreenState console;
        console.setSession(f.session.get());
        f.server.hold();
        console.setInput(QStringLiteral("stats"));
        QVERIFY(console.onKey(Qt::Key_Return, 0, false));
        // Typed while stats is running. The end of that run must not clear input that arrived
        // after it started.
        console.setInput(QStringLiteral("whoami"));
        f.server.release();
        QTRY_VERIFY(!console.busy());
        QCOMPARE(commandsOf(*console.output()), QStringList{"stats"});
        QCOMPARE(console.input(), QStringLiteral("whoami"));
    }

    // --- Script files ---------------------------------------------------------

    void aFileStopsAtItsFirstError() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        auto picker =
            PickerOverride::giving(scriptFile("five.vsk", "# five statements, the third fails\n"
                                                          "put script:one 1\r\n"
                                                          "put script:two {\r\n"
                                                          "  \"n\": 2}\r\n"
                                                          "\n"
                                                          "no-such-command here\n"
                                                          "put script:four 4\n"
                                                          "put script:five 5\n"));
        const int revision = m_session->revision();
        const QVariantList message = runFileAndWait(console);

        QCOMPARE(message,
                 QVariantList({"five.vsk: stopped at line 6 (3 of 5 commands run).", true}));
        QCOMPARE(commandsOf(*console.output()),
                 QStringList({"put script:one 1", "put script:two {\n  \"n\": 2}",
                              "no-such-command here"}));
        QStringList sources;
        for (const ConsoleEntry &entry : console.output()->entries())
            sources << entry.source.value_or("none");
        // Each entry's source is the file name and the line where its statement begins: 3 for the
        // two-line statement, not 4.
        QCOMPARE(sources, QStringList({"five.vsk:2", "five.vsk:3", "five.vsk:6"}));
        QVERIFY(console.output()->entries().back().failed());
        QVERIFY(!console.busy());
        // However many statements run, a file run touches the session once at its end.
        QCOMPARE(m_session->revision(), revision + 1); // one touch for the whole file
        // Commands from a file never enter the history.
        QVERIFY(console.history().isEmpty());
        // What ran stays done; what came after the error never ran.
        QVERIFY(serverValue(*m_session, "script:two").contains("\"n\""));
        // script:four was never written, so the server answers that there is no such key.
        QVERIFY(serverValue(*m_session, "script:four").contains("no such key"));
    }

    void aFileThatRunsThroughSaysHowManyRan_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("total");
        QTest::newRow("three commands") << "put s:a 1\nget s:a\n  del s:a\n" << 3;
        // Lines starting with # or --, and blank lines, are not statements, so such a file runs
        // zero commands yet still reports success.
        QTest::newRow("only blank and comment lines") << "# nothing\n\n   -- here\n" << 0;
        QTest::newRow("an empty file") << "" << 0;
    }
    void aFileThatRunsThroughSaysHowManyRan() {
        QFETCH(QString, content);
        QFETCH(int, total);
        ConsoleScreenState console;
        console.setSession(m_session.get());
        auto picker = PickerOverride::giving(scriptFile("ok.vsk", content));
        const int revision = m_session->revision();
        QCOMPARE(runFileAndWait(console),
                 QVariantList({QStringLiteral("ok.vsk: %1 commands run.").arg(total), false}));
        QCOMPARE(console.output()->entryCount(), total);
        // Even a file with nothing to run touches the session once.
        QCOMPARE(m_session->revision(), revision + 1);
    }

    // A file's name is shown as it is, even when it looks like a placeholder.
    void aFileNameIsNeverRewritten() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        // If the name were itself used as the pattern of a later arg() call, %1 and %2 would be
        // filled with the numbers. The expected message shows them kept literally.
        auto picker = PickerOverride::giving(scriptFile("run%1%2.vsk", "put s:a 1\nnope\n"));
        QCOMPARE(runFileAndWait(console),
                 QVariantList({"run%1%2.vsk: stopped at line 2 (2 of 2 commands run).", true}));
        QCOMPARE(console.output()->entries().front().source.value_or(QString()),
                 QStringLiteral("run%1%2.vsk:1"));
    }

    void aFileThatCannotRunSendsNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("an unclosed bracket")
            << QByteArray("stats\nput a {\n  \"x\": 1\n")
            << "bad.vsk: line 2: this command opens a { or [ that is never closed";
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("stats\nput a \"caf\xe9\"\n")
            << "bad.vsk: the file is not UTF-8 text, so nothing was sent.";
        QTest::newRow("a truncated UTF-8 sequence")
            << QByteArray("stats\nput a \"\xe2\x82\"\n")
            << "bad.vsk: the file is not UTF-8 text, so nothing was sent.";
    }
    void aFileThatCannotRunSendsNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.vsk");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        ConsoleScreenState console;
        console.setSession(m_session.get());
        // Reads a real file through readVskFile, so the reading and decoding path feeds the
        // console, not a prepared VskFile.
        auto picker =
            PickerOverride([path](QPointer<QObject>) { return handOver(readVskFile(path)); });
        QSignalSpy reported(&console, &ConsoleScreenState::reported);
        const int revision = m_session->revision();
        console.runFile();

        // QTRY because the picker is a coroutine, so the entry only appears once the event loop
        // has run.
        QTRY_COMPARE(console.output()->entryCount(), 1);
        const ConsoleEntry &entry = console.output()->entries().front();
        // A file that cannot run becomes a single entry named after the file. Its one error line
        // is the problem, it has zero elapsed time and no source, nothing is sent, nothing is
        // reported and there is no touch.
        QCOMPARE(entry.command, QStringLiteral("run bad.vsk"));
        QCOMPARE(linesOf(entry), QStringList{"-" + line});
        QCOMPARE(entry.elapsedNs, 0);
        QVERIFY(!entry.source);
        QCOMPARE(m_session->client()->pendingCount(), 0);
        QVERIFY(!console.busy());
        QCOMPARE(reported.size(), 0);
        QCOMPARE(m_session->revision(), revision);
    }

    void anUnreadableFileSendsNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a file that is gone") << "gone";
        QTest::newRow("a folder") << "folder";
    }
    void anUnreadableFileSendsNothing() {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath("missing.vsk");
        // Either the path does not exist, or a directory stands at that path.
        if (what == u"folder")
            QVERIFY(QDir(dir.path()).mkdir("missing.vsk"));
        ConsoleScreenState console;
        console.setSession(m_session.get());
        auto picker =
            PickerOverride([path](QPointer<QObject>) { return handOver(readVskFile(path)); });
        console.runFile();
        QTRY_COMPARE(console.output()->entryCount(), 1);
        // value(0) gives a default ExecLine when there are no lines, so the test fails on the
        // checks below rather than reading out of range.
        const ExecLine line = console.output()->entries().front().lines.value(0);
        QVERIFY(line.isError);
        // The reason inside the parentheses depends on the system, so only the text around it is
        // checked.
        QVERIFY2(line.text.startsWith("missing.vsk: the file cannot be read ("),
                 qPrintable(line.text));
        QVERIFY(line.text.endsWith("), so nothing was sent."));
        QCOMPARE(m_session->client()->pendingCount(), 0);
    }

    void aTooLargeFileIsRefusedUnread() {
        QTemporaryDir dir;
        QFile file(dir.filePath("huge.vsk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize makes the file one byte over the limit without writing its content. readVskFile
        // refuses it by size, leaving content empty.
        QVERIFY(file.resize(vskFileLimit + 1));
        file.close();
        const VskFile read = readVskFile(file.fileName());
        QCOMPARE(read.name, QStringLiteral("huge.vsk"));
        QVERIFY(!read.readable());
        QVERIFY(read.content.isEmpty());
        QCOMPARE(read.problem,
                 QStringLiteral("the file is larger than 64 MB, so nothing was sent."));
    }

    void aReadableFileIsReadAsUtf8() {
        QTemporaryDir dir;
        QFile file(dir.filePath("caf\u00e9.vsk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte-order mark, and the expected content shows it is
        // dropped. The non-ASCII name checks that the name is kept as well.
        file.write("\xef\xbb\xbfput k \"caf\xc3\xa9\"\n");
        file.close();
        const VskFile read = readVskFile(file.fileName());
        QVERIFY(read.readable());
        QCOMPARE(read.name, QStringLiteral("caf\u00e9.vsk"));
        QCOMPARE(read.content, QStringLiteral("put k \"caf\u00e9\"\n"));
    }

    void aCancelledPickRunsNothing() {
        ConsoleScreenState console;
        console.setSession(m_session.get());
        auto picker = PickerOverride::giving(std::nullopt);
        QSignalSpy reported(&console, &ConsoleScreenState::reported);
        console.runFile();
        // The picker is asked exactly once. A cancel, an empty optional, then starts nothing, adds
        // no entry and sends no report.
        QCOMPARE(picker.calls(), 1);
        // Lets the picker's coroutine finish before the checks, so a late entry or report would be
        // seen.
        QTest::qWait(0);
        QVERIFY(!console.busy());
        QCOMPARE(console.output()->entryCount(), 0);
        QCOMPARE(reported.size(), 0);
    }

    void aPickerThatFailsIsReported() {
        ConsoleScreenState console;
        // No session is set. A picker that throws is still reported with the exception's text and
        // the flag true.
        PickerOverride picker([](QPointer<QObject>) { return failingPicker(); });
        QSignalSpy reported(&console, &ConsoleScreenState::reported);
        console.runFile();
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported.front(), QVariantList({"The file dialog cannot be opened here.", true}));
    }

    // --- The connection goes, the screen goes ------------------------------------

    void aConnectionLostDuringACommandIsItsErrorLine() {
        // A session of its own, because "debug drop" closes its connection and the shared session
        // must stay connected.
        auto session = sessionOn(m_server->port());
        ConsoleScreenState console;
        console.setSession(session.get());
        runAndWait(console, *session, QStringLiteral("debug drop"));
        const ConsoleEntry &entry = console.output()->entries().front();
        QVERIFY(session->client()->isClosed());
        // The entry's error line is the client's close reason, shown with the same '-' prefix as a
        // server error.
        QCOMPARE(linesOf(entry), QStringList{"-" + session->client()->closeReason()});
        QVERIFY(!session->client()->closeReason().isEmpty());

        // The next command fails to be sent, and says so the same way.
        runAndWait(console, *session, QStringLiteral("stats"));
        // Sending on a closed client fails with "Not connected." That is shown as the entry's
        // error line, and runAndWait finishing shows the touch still happened.
        QCOMPARE(linesOf(console.output()->entries().back()), QStringList{"-Not connected."});
    }

    void aConnectionLostDuringAFileStopsIt() {
        auto session = sessionOn(m_server->port());
        ConsoleScreenState console;
        console.setSession(session.get());
        auto picker = PickerOverride::giving(
            scriptFile("drop.vsk", "put drop:a 1\ndebug drop\nput drop:c 3\n"));
        QCOMPARE(runFileAndWait(console),
                 QVariantList({"drop.vsk: stopped at line 2 (2 of 3 commands run).", true}));
        QCOMPARE(console.output()->entryCount(), 2);
        QCOMPARE(linesOf(console.output()->entries().back()),
                 QStringList{"-" + session->client()->closeReason()});
    }

    void aCommandFinishedAfterTheScreenWentIsDropped() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        auto console = std::make_unique<ConsoleScreenState>();
        console->setSession(f.session.get());
        f.server.hold();
        // A workspace command, so that if its completion were handled, a reload would show up as
        // an extra whoami.
        console->runText(QStringLiteral("workspace switch x"));
        QVERIFY(console->busy());
        // The console is destroyed while its request is still out on the held server.
        console.reset();
        const int revision = f.session->revision();
        const qsizetype whoamis = f.server.count("whoami");
        f.server.release();
        QTRY_COMPARE(f.session->client()->pendingCount(), 0);
        // Runs any work the completed request queued, so a late touch or reload would already have
        // shown up.
        QCoreApplication::processEvents();
        QCOMPARE(f.session->revision(), revision);
        QCOMPARE(f.server.count("whoami"), whoamis);
    }

    void aFileFinishedAfterTheScreenWentIsDropped() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        auto console = std::make_unique<ConsoleScreenState>();
        console->setSession(f.session.get());
        auto picker = PickerOverride::giving(scriptFile("x.vsk", "stats\nwhoami\n"));
        f.server.hold();
        console->runFile();
        // Waits until the first statement is actually out before destroying the console.
        QTRY_COMPARE(f.session->client()->pendingCount(), 1);
        console.reset();
        const int revision = f.session->revision();
        f.server.release();
        QTRY_COMPARE(f.session->client()->pendingCount(), 0);
        QCoreApplication::processEvents();
        // After the console is gone, the finished first statement must not lead to the second
        // being sent.
        QCOMPARE(f.server.count("exec: whoami"), 0);
        QCOMPARE(f.session->revision(), revision);
    }

    void theScreenGoingWhileThePickerIsOpenRunsNothing() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        Pending<std::optional<VskFile>> answer;
        // The picker stays open until answer completes. The console is destroyed while it waits,
        // so the late file must run nothing.
        PickerOverride picker([answer](QPointer<QObject>) { return waitForAnswer(answer); });
        auto console = std::make_unique<ConsoleScreenState>();
        console->setSession(f.session.get());
        console->runFile();
        console.reset();
        answer.complete(scriptFile("late.vsk", "stats\n"));
        QCoreApplication::processEvents();
        QCOMPARE(f.server.count("exec: stats"), 0);
    }

    // --- Texts ------------------------------------------------------------------

    void textsFollowTheSession() {
        ConsoleScreenState console;
        // The spy is attached before setSession so that setSession's own emission is counted.
        QSignalSpy changed(&console, &ConsoleScreenState::sessionFieldsChanged);
        console.setSession(m_session.get());
        const QString workspace = m_session->workspace();
        QCOMPARE(console.subtitle(),
                 QStringLiteral("Every command of the veskdb shell, in the workspace \"%1\"")
                     .arg(workspace));
        // The title puts the session's workspace and the server's address and port between middle
        // dots.
        QCOMPARE(console.titleBarText(), QStringLiteral("vazari  \u00B7  %1  \u00B7  127.0.0.1:%2")
                                             .arg(workspace)
                                             .arg(m_server->port()));
        m_session->touch();
        // setSession and the later touch together emit the signal twice.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(console.suggestions(),
                 QStringList({"help", "stats", "keys limit 20",
                              "count where user:*.role = \"admin\"", "whoami"}));
    }

    // --- The output ---------------------------------------------------------------

    void theSelectionRunsAcrossRows_data() {
        // Anchor and focus as row and offset pairs; the order of the pair does not matter.
        QTest::addColumn<QList<int>>("span"); // anchor row, offset, focus row, offset
        QTest::addColumn<QString>("text");
        // Rows: 0 whoami, 1 vesk (admin), 2 subscribe *, 3 (no output), 4 get k,
        // 5 {, 6   "a": 1, 7 }.
        QTest::newRow("within one row") << QList<int>{1, 6, 1, 11} << "admin";
        QTest::newRow("backwards gives the same") << QList<int>{1, 11, 1, 6} << "admin";
        // Starts in the reply row and ends 3 characters into the get k row. The (no output)
        // placeholder at row 3 is skipped because it is not selectable, and the rows are joined
        // with newlines.
        QTest::newRow("across entries, past a reply without lines")
            << QList<int>{1, 0, 4, 3} << "vesk (admin)\nsubscribe *\nget";
        QTest::newRow("from inside a line to inside the next")
            << QList<int>{6, 2, 7, 1} << "\"a\": 1\n}";
        // An offset beyond a row's length is clamped, here to whoami's 6 characters.
        QTest::newRow("offsets past a row's end stop at it") << QList<int>{0, 0, 0, 99} << "whoami";
        // Row 40 is clamped to the last row, 7, and its offset to that row's end.
        QTest::newRow("rows past the end stop at the last")
            << QList<int>{6, 0, 40, 99} << "  \"a\": 1\n}";
        // An anchor equal to the focus selects nothing, so no row reports a change.
        QTest::newRow("an empty span selects nothing") << QList<int>{2, 3, 2, 3} << "";
    }
    void theSelectionRunsAcrossRows() {
        QFETCH(QList<int>, span);
        QFETCH(QString, text);
        ConsoleOutput output;
        // An entry is its command, its lines as text and error flag, its elapsed nanoseconds and
        // its source.
        output.append({"whoami", {{"vesk (admin)", false}}, 1'000'000, {}});
        output.append({"subscribe *", {}, 0, {}});
        output.append({"get k", {{"{", false}, {"  \"a\": 1", false}, {"}", false}}, 0, {}});
        // Each entry gives one command row plus a row per line, or one placeholder row when it has
        // no lines: 2 + 2 + 4 rows.
        QCOMPARE(output.rowCount(), 8);
        QSignalSpy rows(&output, &QAbstractItemModel::dataChanged);
        output.select(span[0], span[1], span[2], span[3]);
        QCOMPARE(output.selectedText(), text);
        QCOMPARE(output.hasSelection(), !text.isEmpty());
        // Rows are redrawn only when a selection actually covers something.
        QCOMPARE(rows.isEmpty(), text.isEmpty());
        // Every row shows its own part of it.
        QStringList shown;
        for (int row = 0; row < output.rowCount(); ++row) {
            const QModelIndex index = output.index(row);
            const int start = index.data(ConsoleOutput::SelectionStartRole).toInt();
            const int end = index.data(ConsoleOutput::SelectionEndRole).toInt();
            // A negative start marks a row outside the selection. Placeholder rows are skipped, so
            // the parts joined with newlines must rebuild selectedText exactly.
            if (start >= 0 && index.data(ConsoleOutput::SelectableRole).toBool())
                shown << output.selectableText(row).mid(start, end - start);
        }
        QCOMPARE(shown.join(u'\n'), text);
    }

    void selectAllAndClear() {
        ConsoleOutput output;
        output.append({"whoami", {{"vesk (admin)", false}}, 0, {}});
        output.append(
            {"frobnicate", {{"", false}, {"Error: unknown command", true}}, 0, "x.vsk:3"});
        output.selectAll();
        QCOMPARE(output.selectedText(),
                 QStringLiteral("whoami\nvesk (admin)\nfrobnicate\n\nError: unknown command"));
        const QModelIndex blank = output.index(3);
        // The same blank line displays as a single space.
        QCOMPARE(blank.data(ConsoleOutput::TextRole).toString(), QStringLiteral(" "));
        QVERIFY(output.index(2).data(ConsoleOutput::FailedRole).toBool());
        // Failure, a gap above and the source sit on the command row of the second entry. The
        // first entry's command row has no gap.
        QVERIFY(output.index(2).data(ConsoleOutput::GapAboveRole).toBool());
        QVERIFY(!output.index(0).data(ConsoleOutput::GapAboveRole).toBool());
        QCOMPARE(output.index(2).data(ConsoleOutput::SourceRole).toString(),
                 QStringLiteral("x.vsk:3"));
        QSignalSpy selection(&output, &ConsoleOutput::selectionChanged);
        output.clear();
        QCOMPARE(output.rowCount(), 0);
        QVERIFY(!output.hasSelection());
        // Clearing a model that has a selection drops the selection and signals it exactly once.
        QCOMPARE(selection.size(), 1);
    }

    void elapsedIsMillisecondsWithOneDecimal_data() {
        QTest::addColumn<qint64>("ns");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.0 ms";
        QTest::newRow("a fraction") << qint64(12'340'000) << "12.3 ms";
        // 12'370'000 ns is 12.37 ms, which is rounded to one decimal: 12.4 ms.
        QTest::newRow("rounded up") << qint64(12'370'000) << "12.4 ms";
        // The text never switches to seconds: 2.5 s shows as 2500.0 ms.
        QTest::newRow("seconds stay in milliseconds") << qint64(2'500'000'000) << "2500.0 ms";
    }
    void elapsedIsMillisecondsWithOneDecimal() {
        QFETCH(qint64, ns);
        QFETCH(QString, text);
        ConsoleEntry entry;
        entry.elapsedNs = ns;
        QCOMPARE(entry.elapsedText(), text);
    }

    void firstWord_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("word");
        QTest::newRow("one word") << "Stats"
                                  << "stats";
        // The first word is lowercased and ends at any whitespace, including a tab, a no-break
        // space or a line break.
        QTest::newRow("up to a tab") << "LOGIN\tann x"
                                     << "login";
        QTest::newRow("up to a no-break space") << "workspace\u00a0list"
                                                << "workspace";
        QTest::newRow("a line break ends it") << "put\nk 1"
                                              << "put";
    }
    void firstWord() {
        QFETCH(QString, command);
        QFETCH(QString, word);
        QCOMPARE(ConsoleScreenState::firstWord(command), word);
    }
};

// A QCoreApplication with no GUI still gives the event loop that the QTRY checks, signal spies and
// coroutines depend on.
QTEST_GUILESS_MAIN(ConsoleScreenTest)
#include "console_screen_test.moc"
