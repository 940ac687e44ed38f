// The vesk program against the development server, end to end: what it
// stores can be read back, scripts change the data, pushed changes arrive,
// logins and TLS trust work with a real server's answers.

#include "dev_server.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "state/trusted_servers.h"
#include "support/dev_server_start.h"
#include "vesk_process.h"

#include <QFile>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace vesk::test;

namespace {

// Builds the options that point vesk at the development server's loopback port.
QStringList at(const DevServer &server) {
    return {"--host", "127.0.0.1", "--port", QString::number(server.port())};
}

// Writes a file into vesk's home directory and returns its path. A failure to open aborts the
// whole test run through qFatal. The file is closed when the QFile goes out of scope, before vesk
// reads it.
QString writeFile(const VeskProcess &vesk, const QString &name, const QByteArray &content) {
    const QString path = vesk.homePath() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

} // namespace

class CliDevServerTest : public QObject {
    Q_OBJECT

private slots:
    void execAndApiRoundTrip() {
        // Each test starts its own server, so data never carries over from another test.
        auto server = startDebugServer();
        VeskProcess vesk;
        const VeskRun put = vesk.run(
            at(*server) + QStringList{"exec", R"(put greeting {"text": "héllo", "n": [1, 2]})"});
        QCOMPARE(put.exitCode, 0);
        QCOMPARE(put.err, QByteArray());

        const VeskRun get =
            vesk.run(at(*server) + QStringList{"api", R"({"op": "get", "key": "greeting"})"});
        QCOMPARE(get.exitCode, 0);
        // api output is pretty-printed JSON with a two-space indent and keys in reply order, so
        // its opening lines are fixed.
        QVERIFY2(get.outText().startsWith("{\n  \"found\": true,\n  \"key\": \"greeting\",\n"),
                 get.out);
        const auto reply = vesk::json::parse(get.out).as_object();
        // Re-printing the parsed reply must reproduce standard output exactly, plus one trailing
        // newline.
        QCOMPARE(vesk::json::pretty(reply) + "\n", get.outText());
        QCOMPARE(vesk::json::pretty(reply.at("value")),
                 QString("{\n  \"text\": \"héllo\",\n  \"n\": [\n    1,\n    2\n  ]\n}"));

        const VeskRun missing = vesk.run(at(*server) + QStringList{"exec", "get nothing-here"});
        // A server error answer gives exit code 1, not the 3 used for connection failures, and
        // only the message goes to standard error.
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.out, QByteArray());
        QCOMPARE(missing.errLines(), QStringList{"Error: no such key \"nothing-here\""});

        const VeskRun refused =
            vesk.run(at(*server) + QStringList{"api", R"({"op": "frobnicate"})"});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, QByteArray());
        QVERIFY2(refused.lastErrLine().startsWith("Error: unknown op \"frobnicate\""), refused.err);
    }

    void runScriptChangesTheData() {
        auto server = startDebugServer();
        VeskProcess vesk;
        // The comment line is skipped and the put of doc spans four lines, so the script holds two
        // commands.
        const QString good = writeFile(vesk, "seed.vsk",
                                       "# two keys\n"
                                       "put a 1\n"
                                       "put doc {\n"
                                       "  \"tags\": [\"x\",\n"
                                       "           \"y\"]\n"
                                       "}\n");
        const VeskRun seeded = vesk.run(at(*server) + QStringList{"run", good});
        QCOMPARE(seeded.exitCode, 0);
        QCOMPARE(seeded.lastErrLine(), "seed.vsk: 2 commands run.");

        const QString bad = writeFile(vesk, "bad.vsk", "put b 2\nget missing\nput c 3\n");
        const VeskRun stopped = vesk.run(at(*server) + QStringList{"run", bad});
        QCOMPARE(stopped.exitCode, 1);
        // The failing command stops the script. "2 of 3" counts the failing command as run.
        QCOMPARE(stopped.errLines(),
                 (QStringList{"Error: no such key \"missing\"",
                              "bad.vsk: stopped at line 2 (2 of 3 commands run)."}));

        // b was written, c never was
        QCOMPARE(vesk.run(at(*server) + QStringList{"exec", "get b"}).exitCode, 0);
        QCOMPARE(vesk.run(at(*server) + QStringList{"exec", "get c"}).exitCode, 1);
        const VeskRun doc =
            vesk.run(at(*server) + QStringList{"api", R"({"op": "get", "key": "doc"})"});
        QCOMPARE(vesk::json::parse(doc.out).at("value").at("tags").as_array().size(), size_t(2));
    }

    void watchPrintsPushedNotifications() {
        auto server = startDebugServer();
        // Another client keeps pushing; the watch sees whatever arrives after
        // it subscribed and stops at its count.
        std::unique_ptr<vesk::VeskClient> other = QCoro::waitFor(vesk::VeskClient::connect(
            "127.0.0.1", server->port(), "vesk", "", false, std::nullopt, {}));
        const vesk::ExecResult flooding =
            QCoro::waitFor(other->exec("debug flood 100000 200 key changed"));
        QVERIFY2(flooding.ok(), qPrintable(flooding.text()));

        VeskProcess vesk;
        const VeskRun run = vesk.run(at(*server) + QStringList{"watch", "--count", "3"});
        QCOMPARE(run.exitCode, 0);
        // three in a row, in the order pushed
        const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Takes the number after '#' in the first line. The next two lines must follow it
        // consecutively, which shows none were lost or reordered.
        const int first = lines[0].section(u'#', 1).toInt();
        QVERIFY2(first > 0, qPrintable(run.outText()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lines[i], QString("key changed #%1").arg(first + i));
        QCOMPARE(run.err, QByteArray());
    }

    void droppedConnectionDuringInteractiveInput() {
        auto server = startDebugServer();
        VeskProcess vesk;
        // "debug drop" makes the server close the connection. The line after it cannot be sent, so
        // vesk ends with exit code 3.
        const VeskRun run = vesk.run(at(*server), "put a 1\ndebug drop\nput b 2\n");
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.lastErrLine(), "The server closed the connection.");
        // b was never stored, so no input after the drop reached the server.
        QCOMPARE(vesk.run(at(*server) + QStringList{"exec", "get b"}).exitCode, 1);
    }

    void loginWithPasswordFromStandardInput() {
        DevServer::Options options;
        options.authRequired = true;
        auto server = startDebugServer(options);
        server->addAccount("ann", "Zq7-secret", "admin");
        VeskProcess vesk;
        const VeskRun ok = vesk.run(
            at(*server) + QStringList{"--user", "ann", "--password-stdin", "exec", "stats"},
            "Zq7-secret\n");
        QCOMPARE(ok.exitCode, 0);
        // A successful stats reply from a server that requires login reports auth_required: true.
        QVERIFY(ok.outText().contains("auth_required: true"));

        const VeskRun wrong = vesk.run(
            at(*server) + QStringList{"--user", "ann", "--password-stdin", "exec", "stats"},
            "Zq7-wrong\n");
        QCOMPARE(wrong.exitCode, 3);
        QCOMPARE(wrong.lastErrLine(), "wrong user name or password");
        // Neither password appears in any output; the shared prefix "Zq7-" catches both at once.
        QVERIFY(!(ok.out + ok.err + wrong.out + wrong.err).contains("Zq7-"));
    }

    void tlsTrustIsStoredAndPinned() {
        DevServer::Options options;
        options.tlsSelfSigned = true;
        auto server = startDebugServer(options);
        VeskProcess vesk;
        vesk.shareSettings();
        const VeskRun first =
            vesk.run(at(*server) + QStringList{"--tls", "--trust-new", "exec", "put a 1"});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(vesk::TrustedServers::fingerprintOf("127.0.0.1", server->port()),
                 server->tlsFingerprint());

        // Without --trust-new, the second run still succeeds silently because the first run pinned
        // the fingerprint.
        const VeskRun again = vesk.run(at(*server) + QStringList{"--tls", "exec", "get a"});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.err, QByteArray());
    }
};

QTEST_GUILESS_MAIN(CliDevServerTest)
#include "cli_devserver_test.moc"
