// Statistics that follow from what was done, maintenance commands, and the
// debug commands that stage faults for the health checks.

#include "devserver_test_helpers.h"

// Qt Test runs every private slot as a test function, calling init before and cleanup after each
// one. Each test therefore starts with a fresh server that accepts debug commands and one
// connected client, and no stored data carries over between tests.
class DevServerMaintenance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesGrowTheFileAndCompactionReclaimsIt();
    void compressionIsMeasured_data();
    void compressionIsMeasured();
    void integrityCheckFindsDamagedRecords();
    void debugCommandsStageFaults_data();
    void debugCommandsStageFaults();
    void whoMayCompact_data();
    void whoMayCompact();
    void statsDescribeTheServer();
    void theDemoIsMeaningful();

private:
    // Sends the structured "stats" request and returns its JSON object. Tests take a snapshot
    // before and after an action and compare the figures of the two.
    json::object stats() { return m_client->api({{"op", "stats"}}); }

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DevServerRawClient> m_client;
};

// The returned options are the ones that allow the "debug ..." shell commands, which the checksum
// and fault tests below rely on.
void DevServerMaintenance::init() {
    m_server = startDevServer(withDebugCommands());
    m_client = connectClient(*m_server);
}

// Releases the client before the server it is connected to.
void DevServerMaintenance::cleanup() {
    m_client.reset();
    m_server.reset();
}

// With compression off, every write adds its bytes to the file. Overwrites and deletes leave dead
// records, so fragmentation is (storage - live) / storage. A compaction drops the dead records,
// which brings storage back to live and fragmentation back to zero.
void DevServerMaintenance::writesGrowTheFileAndCompactionReclaimsIt() {
    // Without compression the file grows by the very bytes written.
    m_client->exec("compress none");
    const json::object empty = stats();
    // On an empty store nothing is dead yet, so storage equals live and fragmentation is exactly
    // 0.
    QCOMPARE(real(empty, "fragmentation"), 0.0);
    QCOMPARE(integer(empty, "storage_bytes"), integer(empty, "live_bytes"));
    m_client->api({{"op", "put"}, {"key", "doc"}, {"value", std::string(500, 'a')}});
    const json::object written = stats();
    // A single 500-byte value grows storage, and since nothing is dead yet it stays equal to live.
    QVERIFY(integer(written, "storage_bytes") > integer(empty, "storage_bytes"));
    QCOMPARE(integer(written, "storage_bytes"), integer(written, "live_bytes"));

    // These are five overwrites of the same key with 500-byte values 'b' to 'f'. Live bytes count
    // only the latest record and the value length does not change, so live stays the same while
    // each replaced record stays in the file as dead bytes.
    for (int i = 0; i < 5; ++i)
        m_client->api({{"op", "put"}, {"key", "doc"}, {"value", std::string(500, char('b' + i))}});
    // Writing and then deleting another key adds dead records but leaves no live bytes behind,
    // which is why live still matches the earlier snapshot.
    m_client->exec("put gone 1");
    m_client->exec("del gone");
    const json::object churned = stats();
    QCOMPARE(integer(churned, "live_bytes"), integer(written, "live_bytes"));
    QVERIFY(integer(churned, "storage_bytes") > integer(written, "storage_bytes"));
    const double storage = double(integer(churned, "storage_bytes"));
    const double live = double(integer(churned, "live_bytes"));
    // The reported figure must equal the formula exactly, computed in doubles from the same
    // snapshot. For example, storage 4000 and live 1000 would give (4000 - 1000) / 4000 = 0.75.
    QCOMPARE(real(churned, "fragmentation"), (storage - live) / storage);
    // Five of the six 500-byte values written to "doc" are dead, so dead bytes make up far more
    // than a fifth of the file.
    QVERIFY(real(churned, "fragmentation") > 0.2);

    const QStringList reply = texts(m_client->exec("compact"));
    // A compaction answers with exactly one line that names the workspace it compacted.
    QCOMPARE(reply.size(), 1);
    QVERIFY2(reply.first().startsWith("compacted \"default\": "), qPrintable(reply.first()));
    const json::object compacted = stats();
    QCOMPARE(integer(compacted, "storage_bytes"), integer(compacted, "live_bytes"));
    QCOMPARE(real(compacted, "fragmentation"), 0.0);
    // Compacting a file that is already compact reports so instead of rewriting it.
    QVERIFY(texts(m_client->exec("compact")).first().contains("is already compact"));
}

// Each row gives the algorithm to switch to and whether it should shrink the repetitive value.
// With "none" the stored bytes must equal the raw bytes.
void DevServerMaintenance::compressionIsMeasured_data() {
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("saves");
    QTest::newRow("lz4") << "lz4" << true;
    QTest::newRow("zlib") << "zlib" << true;
    QTest::newRow("none") << "none" << false;
}

void DevServerMaintenance::compressionIsMeasured() {
    QFETCH(QString, algorithm);
    QFETCH(bool, saves);
    // This builds 100 nearly identical fragments, so a real compressor shrinks the text by a large
    // factor. The text is ASCII, so its QString length equals its byte count.
    QString repetitive;
    for (int i = 0; i < 100; ++i)
        repetitive += QString("{\"line\": %1, \"text\": \"the same words again\"} ").arg(i);
    m_client->api({{"op", "put"}, {"key", "big"}, {"value", repetitive.toStdString()}});
    // The one-byte value makes the raw total repetitive.size() + 1. It also explains why
    // compressed_records is expected to be 1 and not 2: only "big" counts as a compressed record.
    m_client->api({{"op", "put"}, {"key", "tiny"}, {"value", "x"}});
    const json::object before = stats();
    // The server starts out with lz4, so the "lz4" row switches to the algorithm already in use
    // and still expects the re-encoding reply.
    QCOMPARE(member(before, "compression"), QString("lz4"));
    QCOMPARE(integer(before, "raw_value_bytes"), qint64(repetitive.size() + 1));

    // The reply must start with the workspace name and the new algorithm, and the first line is
    // printed if the check fails.
    const QStringList reply = texts(m_client->exec("compress " + algorithm));
    QVERIFY2(reply.first().startsWith("\"default\" now stores its values with " + algorithm),
             qPrintable(reply.first()));
    const json::object after = stats();
    QCOMPARE(member(after, "compression"), algorithm);
    // Re-encoding changes how values are stored, never their raw size.
    QCOMPARE(integer(after, "raw_value_bytes"), integer(before, "raw_value_bytes"));
    QCOMPARE(integer(after, "compressed_records"), qint64(saves ? 1 : 0));
    // A saving row must shrink the stored value bytes to under a quarter of the raw bytes. With
    // "none", stored bytes must equal raw bytes exactly.
    if (saves)
        QVERIFY(integer(after, "stored_value_bytes") < integer(after, "raw_value_bytes") / 4);
    else
        QCOMPARE(integer(after, "stored_value_bytes"), integer(after, "raw_value_bytes"));
    // Re-encoding rewrites the file.
    QCOMPARE(integer(after, "storage_bytes"), integer(after, "live_bytes"));
    // The value reads back unchanged after it has been re-encoded.
    const json::object got = m_client->api({{"op", "get"}, {"key", "big"}});
    QCOMPARE(member(got, "value"), repetitive);
    // An unknown algorithm yields the one-line usage error, which lists the three accepted names.
    QCOMPARE(m_client->exec("compress gzip"), QStringList{"-Error: usage: compress lz4|zlib|none"});
}

void DevServerMaintenance::integrityCheckFindsDamagedRecords() {
    // right(17) is exactly the length of "no damaged record", so only the end of the line is
    // checked, whatever comes before it.
    QCOMPARE(texts(m_client->exec("check")).first().right(17), QString("no damaged record"));
    // Even a check that finds nothing records a last_check object with an "at" member.
    QVERIFY(stats().at("last_check").as_object().contains("at"));
    // Four records, rec:0 to rec:3, each storing its own index as its value.
    for (int i = 0; i < 4; ++i)
        m_client->exec(QString("put rec:%1 %1").arg(i));
    // The debug command marks two records as damaged, and stats count them at once, before any
    // check has run.
    QCOMPARE(m_client->exec("debug checksum-errors 2"),
             QStringList{"+2 damaged record(s) in \"default\""});
    QCOMPARE(integer(stats(), "checksum_errors"), qint64(2));

    // The first line of the check ends with the count of damaged records. Each further line names
    // one damaged key, and here they are rec:0 and rec:1, the first two records written.
    const QStringList found = texts(m_client->exec("check"));
    QVERIFY2(found.first().endsWith(": 2 damaged"), qPrintable(found.first()));
    QCOMPARE(found.mid(1),
             (QStringList{"  checksum mismatch: rec:0 (write it again to repair it)",
                          "  checksum mismatch: rec:1 (write it again to repair it)"}));
    const json::object checked = stats();
    // last_check keeps the result of the check: 2 errors among the 4 records it read.
    QCOMPARE(integer(checked.at("last_check").as_object(), "errors"), qint64(2));
    QCOMPARE(integer(checked.at("last_check").as_object(), "records"), qint64(4));

    // Writing a damaged key again leaves its old record in the file until a compaction.
    m_client->exec("put rec:0 10");
    // The damaged old record of rec:0 still sits in the file, so the count stays at 2.
    QCOMPARE(integer(stats(), "checksum_errors"), qint64(2));
    m_client->exec("compact");
    // The compaction drops that old record, so only rec:1 is still counted as damaged.
    QCOMPARE(integer(stats(), "checksum_errors"), qint64(1));
    // More errors than keys: the rest are old records in the file.
    m_client->exec("debug checksum-errors 9");
    // Nine is more than the four keys, and stats report the staged count as given.
    QCOMPARE(integer(stats(), "checksum_errors"), qint64(9));
    // Staging 0 clears the staged damage.
    m_client->exec("debug checksum-errors 0");
    QCOMPARE(integer(stats(), "checksum_errors"), qint64(0));
}

// Each row gives the master to replicate from (empty means the server is not a replica), the debug
// command, the stats member it sets, and that member's expected value as JSON text.
void DevServerMaintenance::debugCommandsStageFaults_data() {
    QTest::addColumn<QString>("replicaOf");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("value"); // JSON
    QTest::newRow("fragmentation, exactly") << ""
                                            << "debug fragmentation 0.3"
                                            << "fragmentation"
                                            << "0.3";
    // The formula in the first test yields values from 0 to 1, so 1.5 shows that a staged value is
    // reported without being clamped.
    QTest::newRow("fragmentation above 1") << ""
                                           << "debug fragmentation 1.5"
                                           << "fragmentation"
                                           << "1.5";
    QTest::newRow("replication lag") << ""
                                     << "debug replication-lag 1001"
                                     << "replication_lag"
                                     << "1001";
    // link_status is a replica figure, so this row starts the server as a replica.
    QTest::newRow("a replica's link goes down") << "10.0.0.5:2911"
                                                << "debug link down"
                                                << "link_status"
                                                << R"j("down (connection refused)")j";
    QTest::newRow("a compaction error") << ""
                                        << "debug compact-error disk full"
                                        << "compact_error"
                                        << R"("disk full")";
}

// Each row starts its own server, because the replica option differs from row to row.
void DevServerMaintenance::debugCommandsStageFaults() {
    QFETCH(QString, replicaOf);
    QFETCH(QString, command);
    QFETCH(QString, member);
    QFETCH(QString, value);
    DevServer::Options options = withDebugCommands();
    options.replicaOf = replicaOf;
    auto server = startDevServer(options);
    auto client = connectClient(*server);
    // The reply to this write is not checked, so the replica row, where writes are refused,
    // carries on.
    client->exec("put k 1");
    QVERIFY(!hasErrorLine(client->exec(command)));
    const json::object staged = client->api({{"op", "stats"}});
    // Both sides are parsed JSON values, so a number compares by value and a string compares with
    // its quotes removed.
    QCOMPARE(staged.at(member.toStdString()), json::parse(value.toStdString()));
}

// An empty grant means no grant is made. An empty reply means the compaction must succeed.
void DevServerMaintenance::whoMayCompact_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("reply");
    QTest::newRow("an administrator") << "admin"
                                      << ""
                                      << "default"
                                      << "";
    QTest::newRow("a viewer") << "viewer"
                              << "default"
                              << "default"
                              << "-permission denied: the viewer role is read-only";
    // "default" belongs to no project, so an editor's write grant on it is not enough to compact
    // it.
    QTest::newRow("an editor outside any project")
        << "editor"
        << "default"
        << "default"
        << "-permission denied: only an administrator can compact \"default\", outside any project";
    // A write grant on travel.* covers every workspace of the project, which lets an editor
    // compact any of them.
    QTest::newRow("an editor with write on the whole project") << "editor"
                                                               << "travel.*"
                                                               << "travel.flights"
                                                               << "";
    // Write access on one of the project's two workspaces does not cover the whole project.
    QTest::newRow("an editor with write on one workspace of the project")
        << "editor"
        << "travel.flights"
        << "travel.flights"
        << "-permission denied: compacting \"travel.flights\" needs an administrator, or write "
           "access to every "
           "workspace of project \"travel\" (grant write on travel.*)";
}

void DevServerMaintenance::whoMayCompact() {
    QFETCH(QString, role);
    QFETCH(QString, grant);
    QFETCH(QString, workspace);
    QFETCH(QString, reply);
    // Two workspaces in the same project make a grant on one of them fall short of the whole
    // project.
    m_server->createWorkspace("travel.flights");
    m_server->createWorkspace("travel.hotels");
    m_server->addAccount("zed", "pw", role);
    if (!grant.isEmpty())
        m_server->grantAccess("zed", grant, "write");
    auto zed = connectClient(*m_server, "zed", "pw");
    // The switch must succeed in every row, including the viewer's, since its grant covers
    // "default".
    QVERIFY(!hasErrorLine(zed->exec("workspace switch " + workspace)));
    // whoami's can_compact must be true exactly when the compaction succeeds, so the client can
    // learn the outcome before it asks.
    QCOMPARE(zed->api({{"op", "whoami"}}).at("can_compact"), json::value(reply.isEmpty()));
    const QStringList lines = zed->exec("compact");
    // The command must fail exactly when a reply is given, and it must then answer with that
    // single line.
    QCOMPARE(hasErrorLine(lines), !reply.isEmpty());
    if (!reply.isEmpty())
        QCOMPARE(lines, QStringList{reply});
}

void DevServerMaintenance::statsDescribeTheServer() {
    // The second connection makes the clients figure 2.
    auto second = connectClient(*m_server);
    // Only the key with a ttl counts in ttl_keys, which gives 1 of 2 keys.
    m_client->api({{"op", "put"}, {"key", "a"}, {"value", 1}, {"ttl", 600}});
    m_client->api({{"op", "put"}, {"key", "b"}, {"value", json::parse(R"({"x": 1})")}});
    // This creates the single index counted below, on member x of the object stored at b.
    m_client->exec("index create b.x");
    const json::object figures = stats();
    QCOMPARE(integer(figures, "keys"), qint64(2));
    QCOMPARE(integer(figures, "ttl_keys"), qint64(1));
    QCOMPARE(integer(figures, "indexes"), qint64(1));
    QCOMPARE(integer(figures, "clients"), qint64(2));
    QVERIFY(integer(figures, "memory_bytes") > 0);
    QVERIFY(integer(figures, "uptime_seconds") >= 0);
    QCOMPARE(member(figures, "role"), QString("master"));
    QCOMPARE(integer(figures, "replicas"), qint64(0));
    QCOMPARE(integer(figures, "replication_lag"), qint64(0));
    QCOMPARE(member(figures, "startup_mode"), QString("new"));
    QCOMPARE(integer(figures, "checksum_errors"), qint64(0));
    // last_check appears only after a check has run, and compact_error only when one has been set.
    QVERIFY(!figures.contains("last_check"));
    QVERIFY(!figures.contains("compact_error"));
    QVERIFY(!member(figures, "path").isEmpty());
    // The shell prints the same figures, one a line.
    QVERIFY(texts(m_client->exec("stats")).contains("keys: 2"));
}

// The demo server comes with data that makes every figure non-trivial: dead bytes, expiring keys,
// compressed records, every value type, projects, accounts and failed logins.
void DevServerMaintenance::theDemoIsMeaningful() {
    DevServer::Options options;
    options.demo = true;
    auto demo = startDevServer(options);
    auto client = connectClient(*demo);
    const json::object figures = client->api({{"op", "stats"}});
    // The demo server starts in "scan" mode, whereas the fresh server above reports "new".
    QCOMPARE(member(figures, "startup_mode"), QString("scan"));
    QVERIFY(real(figures, "fragmentation") > 0.05);
    QVERIFY(integer(figures, "ttl_keys") >= 5);
    QVERIFY(integer(figures, "compressed_records") > 0);
    QCOMPARE(client->exec("count where user:*.role = \"admin\""), QStringList{"+3"});
    const json::object document = client->api({{"op", "get"}, {"key", "doc:1"}});
    // Each demo document holds an 8-number embedding.
    QCOMPARE(document.at("value").as_object().at("embedding").as_array().size(), size_t(8));
    // This searches with doc:1's own embedding, so doc:1 must rank first as the nearest match to
    // itself.
    const json::object similar =
        client->api({{"op", "similar"},
                     {"target", "doc:*.embedding"},
                     {"vector", document.at("value").as_object().at("embedding")}});
    QCOMPARE(keysOf(similar.at("results").as_array()).first(), QString("doc:1"));
    QStringList kinds;
    const json::object listed = client->api({{"op", "scan"}});
    // This collects the type of every listed key, and each of the ten type names must occur at
    // least once.
    for (const auto &row : listed.at("keys").as_array())
        kinds << member(row.as_object(), "type");
    for (const char *kind : {"string", "number", "boolean", "null", "array", "object", "bytes",
                             "date", "datetime", "time"})
        QVERIFY2(kinds.contains(kind), kind);
    QCOMPARE(keysOf(client->api({{"op", "workspaces"}}).at("workspaces").as_array(), "name"),
             (QStringList{"default", "travel.flights", "travel.hotels"}));
    // The audit of failed logins has three lines in the demo.
    QCOMPARE(texts(client->exec("audit failed-logins")).size(), 3);

    // The first demo account lands in "default" and may write there.
    auto ann = connectClient(*demo, "ann", "ann-demo-2911");
    const json::object annIs = ann->api({{"op", "whoami"}});
    QCOMPARE(member(annIs, "workspace"), QString("default"));
    QCOMPARE(annIs.at("can_write"), json::value(true));
    // The second demo account has no default workspace, and only two workspaces are listed for it.
    auto bob = connectClient(*demo, "bob", "bob-demo-2911");
    QVERIFY(bob->api({{"op", "whoami"}}).at("workspace").is_null());
    QCOMPARE(keysOf(bob->api({{"op", "workspaces"}}).at("workspaces").as_array(), "name"),
             (QStringList{"default", "travel.flights"}));
}

QTEST_GUILESS_MAIN(DevServerMaintenance)
#include "tst_devserver_maintenance.moc"
