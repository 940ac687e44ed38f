// vesk export and vesk import end to end against the development server:
// a value of every kind moved between workspaces, the import modes, bad
// files, a refusing server, and --workspace.

#include "dev_server.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "support/dev_server_start.h"
#include "vesk_process.h"

#include <QFile>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace vesk::test;
namespace bj = vesk::json::bj;

namespace {

// An empty workspace leaves out --workspace, so vesk uses its default workspace.
QStringList at(const DevServer &server, const QString &workspace = {}) {
    QStringList arguments{"--host", "127.0.0.1", "--port", QString::number(server.port())};
    if (!workspace.isEmpty())
        arguments << "--workspace" << workspace;
    return arguments;
}

QString writeFile(const VeskProcess &vesk, const QString &name, const QByteArray &content) {
    const QString path = vesk.homePath() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

// One key as the server holds it: type, value, and whether it expires.
struct Stored {
    // Empty when the key was not found.
    QString type;
    // The value re-encoded as JSON text, so values of every kind compare byte for byte.
    QByteArray value;
    bool expires = false;
    // The remaining ttl as the server reports it. It is meaningful only when expires is true.
    qint64 ttl = 0;
};

// Reads one key straight from the server through its own client, switching to the workspace first.
// A missing key returns a default Stored with an empty type.
Stored storedIn(const DevServer &server, const QString &workspace, const QString &key) {
    auto client = QCoro::waitFor(
        vesk::VeskClient::connect("127.0.0.1", server.port(), "vesk", "", false, std::nullopt, {}));
    QCoro::waitFor(client->exec("workspace switch " + vesk::quote(workspace)));
    bj::object request{{"op", "get"}, {"key", vesk::json::fromQString(key)}};
    const bj::object reply = QCoro::waitFor(client->api(std::move(request)));
    Stored stored;
    if (!reply.at("found").as_bool())
        return stored;
    stored.type = vesk::json::toQString(reply.at("type").as_string());
    stored.value = vesk::json::encode(reply.at("value"));
    // Only a present, numeric ttl marks the key as expiring; an absent or non-numeric one means no
    // expiry.
    if (const bj::value *ttl = reply.if_contains("ttl"); ttl && ttl->is_number()) {
        stored.expires = true;
        stored.ttl = ttl->to_number<qint64>();
    }
    return stored;
}

// The types in the order they first appear among the keys checked below.
const QStringList everyKind = {"string", "number", "boolean", "null",     "array",
                               "object", "bytes",  "date",    "datetime", "time"};

} // namespace

class CliTransferTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripOfEveryKind() {
        auto server = startDebugServer();
        server->createWorkspace("source");
        server->createWorkspace("target");
        VeskProcess vesk;
        // Every kind, text that needs escaping, numbers beyond a double, an expiry.
        const QByteArray seed =
            "{\"key\":\"s\",\"type\":\"string\",\"value\":\" héllo\\n\\\"quoted\\\" \"}\n"
            "{\"key\":\"n\",\"type\":\"number\",\"value\":\"12345678901234567\"}\n"
            "{\"key\":\"b\",\"type\":\"boolean\",\"value\":true}\n"
            "{\"key\":\"z\",\"type\":\"null\",\"value\":null}\n"
            "{\"key\":\"a\",\"type\":\"array\",\"value\":[1,\"two\",[3.5],{\"four\":null}]}\n"
            "{\"key\":\"o\",\"type\":\"object\",\"value\":{\"nested\":{\"deep\":[true,false]},"
            "\"big\":9007199254740993}}\n"
            "{\"key\":\"y\",\"type\":\"bytes\",\"value\":\"AAEC/w==\"}\n"
            "{\"key\":\"d\",\"type\":\"date\",\"value\":\"2026-12-15\"}\n"
            "{\"key\":\"t\",\"type\":\"datetime\",\"value\":\"2026-12-15T10:30:00Z\"}\n"
            "{\"key\":\"h\",\"type\":\"time\",\"value\":\"23:59:59\"}\n"
            "{\"key\":\"expiring\",\"type\":\"string\",\"value\":\"soon\",\"ttl\":3600}\n";
        const VeskRun seeded =
            vesk.run(at(*server, "source") + QStringList{"import", writeFile(vesk, "seed", seed)});
        // All 11 lines of the seed were written.
        QCOMPARE(seeded.outText(), "11 written, 0 skipped, 0 failed.\n");
        QCOMPARE(seeded.exitCode, 0);

        const QString file = vesk.homePath() + "/copy.jsonl";
        const VeskRun exported =
            vesk.run(at(*server, "source") + QStringList{"export", "--out", file});
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.err, QByteArray()); // no progress line without a terminal
        QCOMPARE(exported.out, QByteArray());
        const VeskRun imported = vesk.run(at(*server, "target") + QStringList{"import", file});
        QCOMPARE(imported.outText(), "11 written, 0 skipped, 0 failed.\n");

        // The keys are listed in the seed's order, so kinds is collected in the same order as
        // everyKind.
        QStringList keys{"s", "n", "b", "z", "a", "o", "y", "d", "t", "h", "expiring"};
        QStringList kinds;
        for (const QString &key : keys) {
            const Stored from = storedIn(*server, "source", key);
            const Stored to = storedIn(*server, "target", key);
            QVERIFY2(!from.type.isEmpty(), qPrintable(key));
            QCOMPARE(to.type, from.type);
            // Comparing re-encoded values catches any loss of precision, escaping or byte content
            // across export and import.
            QCOMPARE(to.value, from.value);
            QCOMPARE(to.expires, from.expires);
            if (!kinds.contains(to.type))
                kinds.append(to.type);
        }
        QCOMPARE(kinds, everyKind);
        const Stored expiring = storedIn(*server, "target", "expiring");
        // The remaining time was carried across, not dropped. The lower bound allows for time that
        // passed during the test.
        QVERIFY2(expiring.ttl > 3500 && expiring.ttl <= 3600,
                 qPrintable(QString::number(expiring.ttl)));
    }

    void importModes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("storedValue");

        QTest::newRow("create refuses an existing key with its line")
            << "create"
            << "1 written, 0 skipped, 1 failed.\n"
            << "line 2: the key \"old\" already exists\n"
            << 1 << "\"before\"";
        QTest::newRow("update refuses a missing key") << "update"
                                                      << "1 written, 0 skipped, 1 failed.\n"
                                                      << "line 1: no such key \"new\"\n"
                                                      << 1 << "\"after\"";
        QTest::newRow("upsert writes both") << "upsert"
                                            << "2 written, 0 skipped, 0 failed.\n"
                                            << "" << 0 << "\"after\"";
    }

    void importModes() {
        QFETCH(QString, mode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, exitCode);
        QFETCH(QString, storedValue);
        auto server = startDebugServer();
        VeskProcess vesk;
        // Seeds "old" with the JSON string "before", so each mode meets one existing key and one
        // missing key.
        QCOMPARE(vesk.run(at(*server) + QStringList{"exec", "put old \"before\""}).exitCode, 0);
        const QString file =
            writeFile(vesk, "keys.jsonl",
                      "{\"key\":\"new\",\"type\":\"string\",\"value\":\"n\"}\n"
                      "{\"key\":\"old\",\"type\":\"string\",\"value\":\"after\"}\n");
        const VeskRun run = vesk.run(at(*server) + QStringList{"import", file, "--mode", mode});
        QCOMPARE(run.outText(), out);
        QCOMPARE(run.errText(), err);
        QCOMPARE(run.exitCode, exitCode);
        // value is encoded JSON, which is why storedValue includes the quotes.
        QCOMPARE(QString::fromUtf8(storedIn(*server, "default", "old").value), storedValue);
    }

    void malformedLinesAreSkippedOrStop() {
        auto server = startDebugServer();
        VeskProcess vesk;
        const QString file = writeFile(vesk, "bad.jsonl",
                                       "{\"key\":\"a\",\"type\":\"string\",\"value\":\"1\"}\n"
                                       "{\"key\":\n"
                                       "\n"
                                       "{\"key\":\"b\",\"type\":\"string\",\"value\":\"2\"}\n");
        const VeskRun goesOn = vesk.run(at(*server) + QStringList{"import", file});
        QCOMPARE(goesOn.outText(), "2 written, 1 skipped, 0 failed.\n");
        QCOMPARE(goesOn.errLines(), QStringList{"line 2: not valid JSON (incomplete JSON)"});
        QCOMPARE(goesOn.exitCode, 1);

        const VeskRun stops =
            vesk.run(at(*server) + QStringList{"import", "--mode=upsert", "--stop-on-error", file});
        QCOMPARE(stops.outText(), "1 written, 1 skipped, 0 failed.\n");
        QCOMPARE(stops.exitCode, 1);

        const VeskRun missing =
            vesk.run(at(*server) + QStringList{"import", vesk.homePath() + "/none.jsonl"});
        QCOMPARE(missing.exitCode, 1);
        // The system's reason appears in parentheses after the file name.
        QVERIFY2(missing.lastErrLine().endsWith("none.jsonl: cannot be read (No such file or "
                                                "directory)."),
                 missing.err);
    }

    // A viewer may read but not write: every put is refused and said so,
    // and the connection stays up to the summary.
    void refusingServerIsSummed() {
        auto server = startDebugServer();
        server->addAccount("eve", "eve-pass-1", "viewer");
        // eve has only read access to the default workspace, so every put is refused.
        server->grantAccess("eve", "default", "read");
        VeskProcess vesk;
        vesk.setEnvironment("VESK_PASSWORD", "eve-pass-1");
        const QString file = writeFile(vesk, "keys.jsonl",
                                       "{\"key\":\"k1\",\"type\":\"string\",\"value\":\"1\"}\n"
                                       "{\"key\":\"k2\",\"type\":\"string\",\"value\":\"2\"}\n");
        const VeskRun run =
            vesk.run(at(*server, "default") + QStringList{"--user", "eve", "import", file});
        QCOMPARE(run.outText(), "0 written, 0 skipped, 2 failed.\n");
        // One error line is printed per refused line.
        QCOMPARE(run.errLines().size(), 2);
        QVERIFY2(run.errLines().at(0).startsWith("line 1: "), run.err);
        QCOMPARE(run.exitCode, 1);
        // k1 was not stored: storedIn found nothing and left both fields at their defaults.
        QVERIFY(!storedIn(*server, "default", "k1").expires);
        QVERIFY(storedIn(*server, "default", "k1").type.isEmpty());
    }

    void workspaceOption_data() {
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown workspace is an error answer") << "nowhere" << 1;
        // A name containing both kinds of quote cannot be quoted for the workspace command. vesk
        // refuses it with exit code 2 before sending anything, while an unknown workspace gets the
        // server's error answer and exit code 1.
        QTest::newRow("a name no quote can hold is refused before sending") << "a\"b'c" << 2;
    }

    void workspaceOption() {
        QFETCH(QString, workspace);
        QFETCH(int, exitCode);
        auto server = startDebugServer();
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(*server, workspace) + QStringList{"export"});
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
        // Both cases report on standard error and print nothing on standard output.
        QVERIFY(!run.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CliTransferTest)
#include "cli_transfer_test.moc"
