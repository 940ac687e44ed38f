// The command line itself: usage errors are refused with exit code 2 before
// anything touches the network.

#include "command_peer.h"
#include "vesk_process.h"
#include "vesk_version.h"

#include <QTest>

using namespace vesk::test;

// Each test launches the vesk program through VeskProcess and, where a connection could happen,
// starts a CommandPeer on a local port; connectionCount then tells whether the program reached the
// network at all.
class CliArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is an argument list and the first error line without its "vesk: " prefix; both
    // option forms are covered, "--port x" and "--port=70000" get the same check, and
    // "--workspace=" with nothing after the sign counts as a missing name.
    void usageErrorSendsNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown option")
            << QStringList{"--bogus", "exec", "stats"} << "unknown option --bogus";
        QTest::newRow("option without its value")
            << QStringList{"--user"} << "--user needs a value";
        QTest::newRow("port not a number") << QStringList{"--port", "x", "exec", "stats"}
                                           << "--port needs a number from 1 to 65535, not \"x\"";
        QTest::newRow("port out of range")
            << QStringList{"--port=70000", "exec", "stats"}
            << "--port needs a number from 1 to 65535, not \"70000\"";
        QTest::newRow("value given to a flag")
            << QStringList{"--tls=yes", "exec", "stats"} << "--tls takes no value";
        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << "unknown command \"frobnicate\"";
        QTest::newRow("exec without text")
            << QStringList{"exec"}
            << "exec takes exactly one argument, the command text (put it in quotes)";
        QTest::newRow("exec with the command unquoted")
            << QStringList{"exec", "put", "a"}
            << "exec takes exactly one argument, the command text (put it in quotes)";
        QTest::newRow("exec with an empty text")
            << QStringList{"exec", ""} << "exec needs the command text";
        QTest::newRow("api not JSON")
            << QStringList{"api", "{\"op\":"} << "the JSON call is not valid JSON";
        QTest::newRow("api not an object")
            << QStringList{"api", "[1]"}
            << "the JSON call must be an object, like {\"op\": \"whoami\"}";
        QTest::newRow("run without a file")
            << QStringList{"run"}
            << "run takes exactly one argument, the script file (put it in quotes)";
        QTest::newRow("watch count zero")
            << QStringList{"watch", "--count", "0"} << "--count needs a number of at least 1";
        QTest::newRow("watch count missing")
            << QStringList{"watch", "--count"} << "--count needs a number of at least 1";
        QTest::newRow("watch unknown option") << QStringList{"watch", "--every", "2"}
                                              << "watch takes only --count N, not \"--every\"";
        QTest::newRow("workspace without a name")
            << QStringList{"--workspace=", "export"} << "--workspace needs a workspace name";
        QTest::newRow("export with two patterns")
            << QStringList{"export", "a*", "b*"} << "export takes at most one pattern";
        QTest::newRow("export out without a file")
            << QStringList{"export", "--out"} << "--out needs a value";
        QTest::newRow("export with an import option")
            << QStringList{"export", "--mode", "create"} << "export has no option --mode";
        QTest::newRow("import without a file")
            << QStringList{"import"} << "import needs the file to read";
        QTest::newRow("import with an unknown mode")
            << QStringList{"import", "f.jsonl", "--mode", "merge"}
            << "--mode is create, update or upsert, not \"merge\"";
    }

    // The peer's host and port come before the row's arguments, so if parsing let anything through
    // the program would connect and connectionCount would catch it; a refusal must exit 2, print
    // nothing on standard output and put the message first, then the usage text, on standard
    // error.
    void usageErrorSendsNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        CommandPeer peer;
        VeskProcess vesk;
        const VeskRun run =
            vesk.run(QStringList{"--host", "127.0.0.1", "--port", peer.portText()} + arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        const QStringList lines = run.errLines();
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.first(), "vesk: " + message);
        QVERIFY(run.errText().contains("usage: vesk [--host H]"));
        QCOMPARE(peer.connectionCount(), 0);
    }

    // No peer is started, since help must answer without a connection; usage goes to standard
    // output, exit 0, with standard error empty.
    void helpPrintsUsageOnStandardOutput() {
        VeskProcess vesk;
        const VeskRun run = vesk.run({"--help"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.outText().startsWith(
            "usage: vesk [--host H] [--port N] [--user U] [--tls] "
            "[--password-stdin] [--trust-new] [--workspace NAME] [COMMAND]\n"));
        QVERIFY(run.outText().contains("watch [--count N]"));
        QCOMPARE(run.err, QByteArray());
    }

    // VESK_VERSION_TEXT joins the string literal at compile time, so the expected line is "vesk "
    // followed by the version and a newline.
    void versionPrintsTheProgramsVersion() {
        CommandPeer peer;
        VeskProcess vesk;
        // --version answers before anything else on the line is read.
        const VeskRun run =
            vesk.run({"--host", "127.0.0.1", "--port", peer.portText(), "--version", "exec", "x"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outText(), QStringLiteral("vesk " VESK_VERSION_TEXT "\n"));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(peer.connectionCount(), 0);
    }

    // "--" ends option parsing, so "--weird" is taken as the exec text and sent as is; the peer's
    // "+fine" reply is printed without its leading "+".
    void textAfterDoubleDashIsTheCommand() {
        CommandPeer peer;
        peer.commandReplies["--weird"] = "+fine\n";
        VeskProcess vesk;
        const VeskRun run =
            vesk.run({"--host", "127.0.0.1", "--port", peer.portText(), "exec", "--", "--weird"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("fine\n"));
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), QList<QByteArray>{"--weird"});
    }
};

QTEST_GUILESS_MAIN(CliArgumentsTest)
#include "cli_arguments_test.moc"
