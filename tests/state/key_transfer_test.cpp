// Export and import against the development server, in process: keys far
// beyond one scan's limit are written exactly once, a filter pattern is
// honoured, a cancelled export stops between keys, and the rules that turn a
// file line into a "put" call.

#include "devserver/dev_server.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "state/key_export.h"
#include "state/key_import.h"
#include "state/key_pattern.h"
#include "support/dev_server_start.h"

#include <QSet>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace vesk;
using vesk::test::startDebugServer;
namespace bj = json::bj;

namespace {

// Blocks until the client has connected to the development server's port.
std::unique_ptr<VeskClient> connectTo(const DevServer &server) {
    return QCoro::waitFor(
        VeskClient::connect("127.0.0.1", server.port(), "vesk", "", false, std::nullopt, {}));
}

// Any failed setup command is fatal, since the counts checked afterwards depend on it.
void run(VeskClient &client, const QString &command) {
    const ExecResult result = QCoro::waitFor(client.exec(command));
    if (!result.ok())
        qFatal("%s: %s", qPrintable(command), qPrintable(result.text()));
}

struct Exported {
    QStringList keys;
    ExportOutcome outcome;
};

// The write hook parses each exported line and records its "key"; the cancelled hook turns true
// once stopAfter keys are written, and the default -1 never cancels. With stopAfter 10, the check
// after the tenth key stops the export.
Exported exportAll(VeskClient &client, const QString &pattern, int stopAfter = -1) {
    Exported exported;
    ExportHooks hooks;
    hooks.write = [&exported](const QByteArray &line) {
        exported.keys.append(json::toQString(json::parse(line).at("key").as_string()));
    };
    hooks.cancelled = [&exported, stopAfter]() {
        return stopAfter >= 0 && exported.keys.size() >= stopAfter;
    };
    exported.outcome = QCoro::waitFor(exportKeys(&client, pattern, std::move(hooks)));
    return exported;
}

// The names the test expects from "debug fill": the prefix and the index padded to seven digits,
// so filled("x", 3) gives x0000000, x0000001 and x0000002.
QStringList filled(const QString &prefix, int count) {
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(prefix + QString::number(i).rightJustified(7, u'0'));
    return keys;
}

} // namespace

class KeyTransferTest : public QObject {
    Q_OBJECT

private slots:
    void keyMatches_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star matches nothing too") << "user:*"
                                                  << "user:" << true;
        // The first star must not stop at the first 'b'; only giving it "XbY" lets the pattern
        // reach the final 'c'.
        QTest::newRow("star in the middle backtracks") << "a*b*c"
                                                       << "aXbYbZc" << true;
        QTest::newRow("trailing text must end the key") << "a*b"
                                                        << "abc" << false;
        QTest::newRow("question mark is one character") << "a?c"
                                                        << "ac" << false;
        // The emoji is one code point but two UTF-16 units in a QString, and '?' must consume
        // both.
        QTest::newRow("question mark takes a whole code point") << "a?c"
                                                                << "a\U0001F600c" << true;
        // '.' is literal here, so it does not match 'X'.
        QTest::newRow("other characters match themselves") << "a.b"
                                                           << "aXb" << false;
        QTest::newRow("no wildcard is an exact name") << "user:1"
                                                      << "user:1" << true;
    }

    void keyMatches() {
        QFETCH(QString, pattern);
        QFETCH(QString, key);
        QFETCH(bool, matches);
        QCOMPARE(vesk::keyMatches(pattern, key), matches);
    }

    void putRequestOfLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("request"); // compact JSON, or empty for an error
        QTest::addColumn<QString>("error");

        QTest::newRow("exported line becomes a put in the chosen mode")
            << QByteArray(R"({"key":"a","type":"object","value":{"b":[1,2]},"ttl":30})") << "upsert"
            << R"({"op":"put","key":"a","type":"object","value":{"b":[1,2]},"mode":"upsert","ttl":30})"
            << "";
        // A ttl of 0.2 s is rounded up to 1 rather than down to 0, so the imported key still
        // expires.
        QTest::newRow("a ttl under a second still expires")
            << QByteArray(R"({"key":"a","type":"string","value":"x","ttl":0.2})") << "create"
            << R"({"op":"put","key":"a","type":"string","value":"x","mode":"create","ttl":1})"
            << "";
        QTest::newRow("no ttl sends none")
            << QByteArray(R"({"key":"a","type":"null","value":null})") << "update"
            << R"({"op":"put","key":"a","type":"null","value":null,"mode":"update"})"
            << "";
        QTest::newRow("not JSON") << QByteArray("{\"key\":") << "create"
                                  << ""
                                  << "not valid JSON (incomplete JSON)";
        QTest::newRow("not an object") << QByteArray("[1]") << "create"
                                       << ""
                                       << "not a JSON object";
        QTest::newRow("empty key")
            << QByteArray(R"({"key":"","type":"string","value":""})") << "create"
            << ""
            << "\"key\" must be a text that is not empty";
        QTest::newRow("no type") << QByteArray(R"({"key":"a","value":1})") << "create"
                                 << ""
                                 << "\"type\" must be a text";
        QTest::newRow("no value") << QByteArray(R"({"key":"a","type":"string"})") << "create"
                                  << ""
                                  << "\"value\" is missing";
        QTest::newRow("negative ttl")
            << QByteArray(R"({"key":"a","type":"string","value":"","ttl":-5})") << "create"
            << ""
            << "\"ttl\" must be a number of seconds, 0 or more";
        // 2000 nested '[' exceed the parser's depth limit and are reported as too deep, not as a
        // syntax error.
        QTest::newRow("too deep") << QByteArray(2000, '[') << "create"
                                  << ""
                                  << "not valid JSON (too deep)";
    }

    void putRequestOfLines() {
        QFETCH(QByteArray, line);
        QFETCH(QString, mode);
        QFETCH(QString, request);
        QFETCH(QString, error);
        // Every row names a valid mode, so the optional from importModeNamed is dereferenced
        // without a check.
        const PutRequest put = putRequestOf(line, *importModeNamed(mode));
        QCOMPARE(put.error, error);
        // The request is compared as compact JSON text, so its field order (op, key, type, value,
        // mode, ttl) is part of what is tested.
        QCOMPARE(put.request ? QString::fromUtf8(json::encode(*put.request)) : QString(), request);
    }

    // More keys than a scan answers, under shared prefixes and a letter
    // beyond ASCII that the first pages never show: every key once, in the
    // server's order.
    void exportsEveryKeyExactlyOnce() {
        auto server = startDebugServer();
        auto client = connectTo(*server);
        // 6203 keys in all, far more than one scan returns.
        run(*client, "debug fill 2500 user:");
        run(*client, "debug fill 1500 u");
        run(*client, "debug fill 1200 \u00fc:");
        run(*client, "debug fill 3 x");

        const Exported all = exportAll(*client, "*");
        // Expected order: "u0000000" sorts before "user:" because '0' precedes 's', and the
        // non-ASCII prefix sorts after 'x'.
        QStringList expected =
            filled("u", 1500) + filled("user:", 2500) + filled("x", 3) + filled("\u00fc:", 1200);
        QCOMPARE(all.keys.size(), expected.size());
        // A set of the same size as the list shows that no key was written twice.
        QCOMPARE(QSet<QString>(all.keys.begin(), all.keys.end()).size(), expected.size());
        QCOMPARE(all.keys, expected);
        QCOMPARE(all.outcome.exported, expected.size());
        QCOMPARE(all.outcome.unreachable, 0);

        // A pattern with a wildcard inside is cut over its literal prefix and
        // filtered: the keys of "u" and "user:" that end in 9.
        const Exported nines = exportAll(*client, "u*9");
        // One key in ten ends in 9: 150 of the 1500 "u" keys and 250 of the 2500 "user:" keys; the
        // other prefixes do not start with 'u'.
        QCOMPARE(nines.keys.size(), 150 + 250);
        for (const QString &key : nines.keys)
            QVERIFY2(key.endsWith(u'9'), qPrintable(key));
    }

    // 1100 names starting with '*' cannot be reached through a pattern; they must be counted as
    // unreachable, and together with the 5 others make up all 1105 keys.
    void wildcardNamesAreReportedNotDropped() {
        auto server = startDebugServer();
        auto client = connectTo(*server);
        run(*client, "debug fill 1100 *");
        run(*client, "debug fill 5 a");
        const Exported all = exportAll(*client, "*");
        QCOMPARE(all.outcome.exported + all.outcome.unreachable, 1105);
        QCOMPARE(all.outcome.unreachable, 1100);
    }

    // After ten keys the export stops, and no request is left waiting on the client.
    void cancelledExportStopsBetweenKeys() {
        auto server = startDebugServer();
        auto client = connectTo(*server);
        run(*client, "debug fill 3000 k");
        const Exported some = exportAll(*client, "*", 10);
        QVERIFY(some.outcome.cancelled);
        QCOMPARE(some.keys.size(), 10);
        QCOMPARE(client->pendingCount(), 0);
    }

    void importReportsInLineOrder() {
        auto server = startDebugServer();
        auto client = connectTo(*server);
        run(*client, "put a \"there\"");
        QList<QByteArray> lines = {R"({"key":"a","type":"string","value":"x"})", "nonsense",
                                   R"({"key":"b","type":"string","value":"y"})", "",
                                   R"({"key":"c","type":"number","value":"not a number"})"};
        qsizetype next = 0;
        QStringList reports;
        ImportHooks hooks;
        // Returning nullopt once the list is used up is what ends the import.
        hooks.nextLine = [&lines, &next]() -> std::optional<QByteArray> {
            if (next >= lines.size())
                return std::nullopt;
            return lines[next++];
        };
        hooks.report = [&reports](qint64 line, const QString &message) {
            reports.append(QString::number(line) + u' ' + message);
        };
        const ImportOutcome outcome =
            QCoro::waitFor(importKeys(client.get(), ImportMode::Create, false, std::move(hooks)));
        QCOMPARE(outcome.summary(), "1 written, 1 skipped, 2 failed.");
        QCOMPARE(reports,
                 (QStringList{"1 the key \"a\" already exists", "2 not valid JSON (syntax error)",
                              "5 \"not a number\" is not a number (e.g. 42 or 3.14)"}));
        QCOMPARE(QCoro::waitFor(client->exec("get b")).text(), "\"y\"");
    }
};

QTEST_GUILESS_MAIN(KeyTransferTest)
#include "key_transfer_test.moc"
