// exec, api, run, watch and the interactive mode against a scripted peer:
// what reaches the server, which stream each line goes to, and the exit code.

#include "command_peer.h"
#include "pseudo_terminal.h"
#include "vesk_process.h"

#include <QFile>
#include <QTest>

using namespace vesk::test;

namespace {

// The leading arguments that point the program at this test's peer on the local host.
QStringList at(const CommandPeer &peer) {
    return {"--host", "127.0.0.1", "--port", peer.portText()};
}

// Writes the content into the program's home directory and returns the path to pass to run; a file
// that cannot be opened stops the whole test run through qFatal, and the QFile is closed when it
// goes out of scope.
QString writeFile(const VeskProcess &vesk, const QString &name, const QByteArray &content) {
    const QString path = vesk.homePath() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

} // namespace

// Each test scripts a CommandPeer with replies or hooks, runs the program once, then checks
// standard output, standard error, the exit code and the payloads the peer received.
class CliCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A reply line starting with "+" goes to standard output and one with "-" to standard error,
    // each without that first character; any error line makes the exit code 1 while later lines
    // still print, empty lines are dropped and UTF-8 bytes pass unchanged.
    void execSplitsLinesByStream_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("ordinary lines") << QByteArray("+keys 3\n+memory 1 MB\n")
                                        << QByteArray("keys 3\nmemory 1 MB\n") << QByteArray() << 0;
        QTest::newRow("an error line among ordinary ones")
            << QByteArray("+first\n-Error: no such key\n+last\n") << QByteArray("first\nlast\n")
            << QByteArray("Error: no such key\n") << 1;
        QTest::newRow("empty reply") << QByteArray() << QByteArray() << QByteArray() << 0;
        QTest::newRow("empty lines skipped, UTF-8 kept")
            << QByteArray("\n+caf\xc3\xa9\n\n") << QByteArray("caf\xc3\xa9\n") << QByteArray() << 0;
    }

    // The command text holds quotes and a space, and must reach the peer as one exec payload, byte
    // for byte.
    void execSplitsLinesByStream() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, exitCode);
        CommandPeer peer;
        peer.commandReplies["get \"a b\""] = reply;
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"exec", "get \"a b\""});
        QVERIFY(run.finished);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), QList<QByteArray>{"get \"a b\""});
        // user vesk, no password, no auth=required: no login frame
        QCOMPARE(peer.payloadsOf(CommandPeer::opAuth), QList<QByteArray>());
    }

    // hangUpOn makes the peer close the connection when that command arrives, which must end the
    // program with exit code 3 and the closing message as the last error line.
    void execLostConnectionExitsThree() {
        CommandPeer peer;
        peer.hangUpOn << "compact";
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"exec", "compact"});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.lastErrLine(), "The server closed the connection.");
        QCOMPARE(run.out, QByteArray());
    }

    // The request JSON is sent compact, with its spaces removed; the reply is printed with
    // two-space indentation, keeping member order and writing empty {} and [] on one line.
    void apiPrintsReplyIndented() {
        CommandPeer peer;
        peer.apiReplies["whoami"] = {
            0, R"({"user":"ann","roles":["admin"],"b":{},"a":[],"n":1.5,"u":"é"})"};
        VeskProcess vesk;
        const VeskRun run =
            vesk.run(at(peer) + QStringList{"api", R"({"op": "whoami", "verbose": true})"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        // member order as the server sent it, two-space indent, UTF-8 kept
        QCOMPARE(run.outText(), QString("{\n"
                                        "  \"user\": \"ann\",\n"
                                        "  \"roles\": [\n"
                                        "    \"admin\"\n"
                                        "  ],\n"
                                        "  \"b\": {},\n"
                                        "  \"a\": [],\n"
                                        "  \"n\": 1.5,\n"
                                        "  \"u\": \"é\"\n"
                                        "}\n"));
        QCOMPARE(peer.payloadsOf(CommandPeer::opApi),
                 QList<QByteArray>{R"({"op":"whoami","verbose":true})"});
    }

    // Status 1 is a refusal whose text is shortened before printing, while status 0 with a payload
    // that is not a JSON object gives a parse message; every row exits 1 with nothing on standard
    // output.
    void apiFailureGoesToStandardError_data() {
        QTest::addColumn<quint16>("status");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("message");

        QTest::newRow("refusal, cleaned")
            << quint16(1) << QByteArray("permission denied: admins only") << "admins only";
        QTest::newRow("reply not JSON") << quint16(0) << QByteArray("oops")
                                        << "The server's reply is not valid JSON (syntax error).";
        QTest::newRow("reply not an object")
            << quint16(0) << QByteArray("[1]") << "The server's reply is not a JSON object.";
    }

    void apiFailureGoesToStandardError() {
        QFETCH(quint16, status);
        QFETCH(QByteArray, payload);
        QFETCH(QString, message);
        CommandPeer peer;
        peer.apiReplies["users"] = {status, payload};
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"api", R"({"op":"users"})"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines(), QStringList{message});
    }

    void runStopsAtTheFailingStatement() {
        CommandPeer peer;
        peer.commandReplies["put a 1"] = "+OK\n";
        peer.commandReplies["put b {\n  \"x\": 1\n}"] = "+OK\n";
        peer.commandReplies["get nothing"] = "-Error: no such key\n";
        VeskProcess vesk;
        const QString path = writeFile(vesk, "seed.vsk",
                                       "# seed data\r\n"
                                       "put a 1\r\n"
                                       "\r\n"
                                       "put b {\r\n"
                                       "  \"x\": 1\r\n"
                                       "}\r\n"
                                       "get nothing\r\n"
                                       "put c 3\r\n"
                                       "stats\r\n");
        const VeskRun run = vesk.run(at(peer) + QStringList{"run", path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray("OK\nOK\n"));
        QCOMPARE(run.errLines(),
                 (QStringList{"Error: no such key",
                              "seed.vsk: stopped at line 7 (3 of 5 commands run)."}));
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec),
                 (QList<QByteArray>{"put a 1", "put b {\n  \"x\": 1\n}", "get nothing"}));
    }

    // "--" lines are comments too, leading spaces are trimmed, and a last line with no line end is
    // still sent; the count of commands run goes to standard error.
    void runWholeFile() {
        CommandPeer peer;
        peer.commandReplies["stats"] = "+keys 2\n";
        VeskProcess vesk;
        const QString path = writeFile(vesk, "all.vsk", "put a 1\n-- a comment\n  put b 2\nstats");
        const VeskRun run = vesk.run(at(peer) + QStringList{"run", path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("keys 2\n"));
        QCOMPARE(run.errLines(), QStringList{"all.vsk: 3 commands run."});
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec),
                 (QList<QByteArray>{"put a 1", "put b 2", "stats"}));
    }

    // A file of only comments and blank lines runs zero commands and still exits 0.
    void runEmptyFile() {
        CommandPeer peer;
        VeskProcess vesk;
        const QString path = writeFile(vesk, "empty.vsk", "# nothing\n\n");
        const VeskRun run = vesk.run(at(peer) + QStringList{"run", path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errLines(), QStringList{"empty.vsk: 0 commands run."});
    }

    void runRefusesAFileItCannotSplitOrRead_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");

        QTest::newRow("bracket never closed")
            << QByteArray("stats\nput a {\n\"x\": 1\n")
            << "bad.vsk: line 2: this command opens a { or [ that is never closed";
        QTest::newRow("not UTF-8")
            << QByteArray("put a \xff\xfe\n") << "bad.vsk: is not UTF-8 text.";
        QTest::newRow("missing file")
            << QByteArray() << "bad.vsk: cannot be read (No such file or directory).";
    }

    void runRefusesAFileItCannotSplitOrRead() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        CommandPeer peer;
        VeskProcess vesk;
        const QString path =
            content.isEmpty() ? vesk.homePath() + "/bad.vsk" : writeFile(vesk, "bad.vsk", content);
        const VeskRun run = vesk.run(at(peer) + QStringList{"run", path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines(), QStringList{message});
        QCOMPARE(peer.connectionCount(), 0);
    }

    // The hang-up on "compact" ends the run with exit code 3, so "stats" after it is never sent.
    void runLostConnectionExitsThree() {
        CommandPeer peer;
        peer.hangUpOn << "compact";
        VeskProcess vesk;
        const QString path = writeFile(vesk, "m.vsk", "put a 1\ncompact\nstats\n");
        const VeskRun run = vesk.run(at(peer) + QStringList{"run", path});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.lastErrLine(), "The server closed the connection.");
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), (QList<QByteArray>{"put a 1", "compact"}));
    }

    // The hook answers "subscribe *" by sending three push frames in one write; with --count 2 the
    // program prints the first two and exits 0, and the subscription's own "+subscribed to *"
    // reply does not appear on standard output.
    void watchStopsAfterCount() {
        CommandPeer peer;
        peer.commandReplies["subscribe *"] = "+subscribed to *\n";
        peer.afterCommand = [](CommandPeer &p, const QByteArray &command) {
            if (command == "subscribe *") {
                // three pushes in one write: only the first two are printed
                p.send(responseFrame(9, "set a") + responseFrame(9, "del b") +
                       responseFrame(9, "set c"));
            }
        };
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"watch", "--count", "2"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("set a\ndel b\n"));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), QList<QByteArray>{"subscribe *"});
    }

    // Without --count, watch runs until the connection ends: the pushed line is printed first, and
    // then the hang-up gives exit code 3.
    void watchEndsWithTheConnection() {
        CommandPeer peer;
        peer.afterCommand = [](CommandPeer &p, const QByteArray &) {
            p.push("set a");
            p.hangUp();
        };
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"watch"});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, QByteArray("set a\n"));
        QCOMPARE(run.errLines(), QStringList{"The server closed the connection."});
    }

    // A refused subscription ends watch with exit code 1 and the error line on standard error.
    void watchRefusedSubscription() {
        CommandPeer peer;
        peer.commandReplies["subscribe *"] = "-Error: no workspace selected\n";
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"watch"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines(), QStringList{"Error: no workspace selected"});
    }

    // With no command in the arguments, statements are read from standard input: blank and "#"
    // lines are skipped, a statement with an open bracket continues across lines, blank ones
    // included, until it closes, its leading spaces are trimmed, and the last line is sent even
    // without a line end.
    void interactiveReadsStatementsFromStandardInput() {
        CommandPeer peer;
        peer.commandReplies["stats"] = "+keys 1\n";
        peer.commandReplies["get x"] = "-Error: no such key\n";
        peer.commandReplies["keys"] = "+a\n";
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer), "stats\n"
                                               "\n"
                                               "# a comment\n"
                                               "  put a {\n"
                                               "\n"
                                               "  \"x\": [1,\n"
                                               "2]}\n"
                                               "get x\n"
                                               "keys");
        QVERIFY(run.finished);
        // any error line makes the exit code 1, but the statements go on
        QCOMPARE(run.exitCode, 1);
        // no prompt: standard input is not a terminal
        QCOMPARE(run.out, QByteArray("keys 1\na\n"));
        QCOMPARE(run.err, QByteArray("Error: no such key\n"));
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec),
                 (QList<QByteArray>{"stats", "put a {\n\n  \"x\": [1,\n2]}", "get x", "keys"}));
    }

    // On a terminal each statement gets a "vesk> " prompt and each continued line a "  ... "
    // prompt on standard output; after the final prompt, Ctrl-D gives the closing newline, and the
    // connection notice goes to standard error.
    void interactiveOnATerminalShowsPrompts() {
        CommandPeer peer;
        peer.commandReplies["stats"] = "+keys 1\n";
        VeskProcess vesk;
        PseudoTerminal terminal;
        vesk.setStandardInputFile(terminal.slavePath());
        // typed ahead; Ctrl-D at the start of a line ends the input
        terminal.type("stats\nput a {\n}\n\x04");
        const VeskRun run = vesk.run(at(peer));
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("vesk> keys 1\nvesk>   ... vesk> \n"));
        QCOMPARE(run.errLines(), QStringList{"Connected to 127.0.0.1:" + peer.portText() +
                                             " (VazaRI 2.1.0 (test))."});
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), (QList<QByteArray>{"stats", "put a {\n}"}));
    }

    void interactiveUnclosedStatementIsNotSent() {
        CommandPeer peer;
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer), "stats\nput a {\n\"x\": 1\n");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lastErrLine(), "line 2: this command opens a { or [ that is never closed");
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), QList<QByteArray>{"stats"});
    }
};

QTEST_GUILESS_MAIN(CliCommandsTest)
#include "cli_commands_test.moc"
