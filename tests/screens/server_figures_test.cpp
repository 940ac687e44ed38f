// What the server screen makes of a stats answer: every figure with its
// default when the server leaves it out, the tiles' texts and tones, the
// disk usage ring, the bounded history and the grid.

#include "protocol/json.h"
#include "protocol/vesk_exception.h"
#include "screens/server/maintenance_rules.h"
#include "screens/server/server_stats.h"
#include "screens/server/server_tiles.h"
#include "widgets/formatting.h"

#include <QTest>

using namespace vesk;
namespace bj = boost::json;

namespace {

// An answer with every member the screen reads.
bj::object fullAnswer() {
    // Each member that a test erases or replaces is present here with a value that is not its
    // default. Removing one member therefore changes only the tile that reads it.
    return json::parseObject(R"({
        "uptime_seconds": 3725, "keys": 120, "ttl_keys": 6, "indexes": 2,
        "storage_bytes": 2048, "live_bytes": 1536, "fragmentation": 0.25,
        "memory_bytes": 1048576, "raw_value_bytes": 1000, "stored_value_bytes": 400,
        "compressed_records": 90, "compression": "lz4", "checksum_errors": 0,
        "last_check": {"at": 1709280307}, "role": "master", "replicas": 1,
        "replication_lag": 3, "startup_mode": "hint", "startup_ms": 12.26,
        "clients": 2, "path": "/var/lib/vazari/default.vdb"})");
}

// Linear search by id. qFatal ends the whole test run when no tile has the id, instead of failing
// one check.
const StatTile &tile(const QList<StatTile> &tiles, const QString &id) {
    for (const StatTile &t : tiles)
        if (t.id == id)
            return t;
    qFatal("no tile %s", qPrintable(id));
}

// The static list keeps the tiles alive after return, so the reference stays valid. Each call
// overwrites the list, so a reference from one call holds only until the next call. The history
// passed is empty.
const StatTile &anyTile(const ServerStats &stats, const QString &id) {
    static QList<StatTile> tiles;
    tiles = overviewTiles(stats, {}) + detailTiles(stats);
    return tile(tiles, id);
}

} // namespace

class ServerFiguresTest : public QObject {
    Q_OBJECT

private slots:
    // Worked values: 2048 bytes shows "2.0 KB" and 1536 shows "1.5 KB". A fragmentation of 0.25
    // shows "25.0 %" and is at or above the 0.2 threshold. Compression saves 1 − 400/1000 = "60.0
    // %". A startup of 12.26 ms is shown as "12.3 ms", with one decimal.
    void fullAnswerReadsAsShown_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("keys") << "keys"
                              << "120"
                              << "6 with an expiry  \u00b7  2 index(es)";
        QTest::newRow("storage") << "storage"
                                 << "2.0 KB"
                                 << "1.5 KB of live data";
        QTest::newRow("fragmentation") << "fragmentation"
                                       << "25.0 %"
                                       << "Compaction recommended";
        QTest::newRow("memory") << "memory"
                                << "1.0 MB"
                                << "Keys are kept in memory";
        QTest::newRow("compression") << "compression"
                                     << "lz4"
                                     << "60.0 % saved on 90 values";
        // The expected caption goes through formatTime with the last_check "at" value, so it
        // follows the same formatting as the tile.
        QTest::newRow("integrity") << "integrity"
                                   << "OK"
                                   << "Checked " + formatTime(1709280307.0);
        QTest::newRow("startup") << "startup"
                                 << "12.3 ms"
                                 << "from index snapshot";
        QTest::newRow("replication") << "replication"
                                     << "Master"
                                     << "1 replica(s)  \u00b7  lag 3 ops";
    }
    void fullAnswerReadsAsShown() {
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        // anyTile searches the overview tiles and the detail tiles together, so one table covers
        // both.
        const StatTile &t = anyTile(ServerStats::read(fullAnswer()), id);
        QCOMPARE(t.value, value);
        QCOMPARE(t.caption, caption);
    }

    // Every member left out in turn: what the tile that shows it says then.
    void absentMembersTakeTheirDefaults_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("keys") << "keys"
                              << "keys"
                              << "-"
                              << "6 with an expiry  \u00b7  2 index(es)";
        QTest::newRow("ttl_keys") << "ttl_keys"
                                  << "keys"
                                  << "120"
                                  << "- with an expiry  \u00b7  2 index(es)";
        QTest::newRow("indexes") << "indexes"
                                 << "keys"
                                 << "120"
                                 << "6 with an expiry  \u00b7  - index(es)";
        QTest::newRow("storage_bytes is 0") << "storage_bytes"
                                            << "storage"
                                            << "0 B"
                                            << "1.5 KB of live data";
        QTest::newRow("live_bytes is 0") << "live_bytes"
                                         << "storage"
                                         << "2.0 KB"
                                         << "0 B of live data";
        QTest::newRow("fragmentation is 0") << "fragmentation"
                                            << "fragmentation"
                                            << "0.0 %"
                                            << "Healthy";
        QTest::newRow("memory_bytes is 0") << "memory_bytes"
                                           << "memory"
                                           << "0 B"
                                           << "Keys are kept in memory";
        // With no raw size the saving cannot be computed, and 0.0 % is shown. With a stored size
        // of 0 the saving is 1 − 0/1000, so all of it is saved.
        QTest::newRow("raw_value_bytes 0 saves 0.0 %") << "raw_value_bytes"
                                                       << "compression"
                                                       << "lz4"
                                                       << "0.0 % saved on 90 values";
        QTest::newRow("stored_value_bytes 0 saves all") << "stored_value_bytes"
                                                        << "compression"
                                                        << "lz4"
                                                        << "100.0 % saved on 90 values";
        QTest::newRow("compressed_records") << "compressed_records"
                                            << "compression"
                                            << "lz4"
                                            << "60.0 % saved on - values";
        QTest::newRow("compression") << "compression"
                                     << "compression"
                                     << "-"
                                     << "60.0 % saved on 90 values";
        QTest::newRow("checksum_errors is 0") << "checksum_errors"
                                              << "integrity"
                                              << "OK"
                                              << "Checked " + formatTime(1709280307.0);
        QTest::newRow("last_check: never checked") << "last_check"
                                                   << "integrity"
                                                   << "OK"
                                                   << "Never checked";
        QTest::newRow("role: a master") << "role"
                                        << "replication"
                                        << "Master"
                                        << "1 replica(s)  \u00b7  lag 3 ops";
        QTest::newRow("replicas") << "replicas"
                                  << "replication"
                                  << "Master"
                                  << "- replica(s)  \u00b7  lag 3 ops";
        QTest::newRow("replication_lag") << "replication_lag"
                                         << "replication"
                                         << "Master"
                                         << "1 replica(s)  \u00b7  lag - ops";
        QTest::newRow("startup_mode: a new database") << "startup_mode"
                                                      << "startup"
                                                      << "12.3 ms"
                                                      << "new database";
        QTest::newRow("startup_ms is 0") << "startup_ms"
                                         << "startup"
                                         << "0.0 ms"
                                         << "from index snapshot";
    }
    void absentMembersTakeTheirDefaults() {
        QFETCH(QString, member);
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        bj::object answer = fullAnswer();
        // An erase count of 1 proves that the member was in the answer, so each row really tests
        // an absence.
        QVERIFY(answer.erase(member.toStdString()) == 1);
        const StatTile &t = anyTile(ServerStats::read(answer), id);
        QCOMPARE(t.value, value);
        QCOMPARE(t.caption, caption);
        // Null reads as absent.
        bj::object nulled = fullAnswer();
        // The same member set to JSON null must give exactly the same tile as leaving it out.
        nulled[member.toStdString()] = nullptr;
        const StatTile &n = anyTile(ServerStats::read(nulled), id);
        QCOMPARE(n.value, value);
        QCOMPARE(n.caption, caption);
    }

    // An empty object reads without error. With no raw size the compression caption is 0.0 %. An
    // empty file counts as all live, so the ring centre shows 100%.
    void emptyAnswerHasEveryDefault() {
        const ServerStats s = ServerStats::read({});
        QCOMPARE(s.uptimeSeconds, 0.0);
        QCOMPARE(s.clients, 0);
        QCOMPARE(s.path, QStringLiteral("-"));
        QCOMPARE(anyTile(s, "compression").caption, QStringLiteral("0.0 % saved on - values"));
        QCOMPARE(diskUsage(s).centre, QStringLiteral("100%"));
    }

    void wrongKindsAreRefusedByName_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("json");
        QTest::newRow("text for a size") << "storage_bytes"
                                         << R"("big")";
        QTest::newRow("object for a fraction") << "fragmentation"
                                               << R"({"a": 1})";
        QTest::newRow("last check that is a number") << "last_check"
                                                     << "5";
        QTest::newRow("text for a count") << "checksum_errors"
                                          << R"("2")";
    }
    // A member of the wrong JSON kind makes read throw VeskException, and the message quotes the
    // member's name in double quotes. If read returns instead, the test fails.
    void wrongKindsAreRefusedByName() {
        QFETCH(QString, member);
        QFETCH(QString, json);
        bj::object answer = fullAnswer();
        answer[member.toStdString()] = json::parse(json.toUtf8());
        try {
            ServerStats::read(answer);
            QFAIL("a wrong kind was read");
        } catch (const VeskException &e) {
            QVERIFY2(e.message().contains("\"" + member + "\""), qPrintable(e.message()));
        }
    }

    // 0.1999 shows as "20.0 %" but is still healthy, so the threshold is compared against the raw
    // fraction, not the rounded text. The bar is held to the range 0 to 1 (1.5 gives 1.0, −0.5
    // gives 0.0), while the text is not.
    void fragmentationThresholdAndBar_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tone");
        QTest::addColumn<double>("bar");
        QTest::newRow("just below is healthy") << 0.1999 << "20.0 %"
                                               << "Healthy" << int(Tone::Success) << 0.1999;
        QTest::newRow("0.2 exactly wants compaction")
            << 0.2 << "20.0 %"
            << "Compaction recommended" << int(Tone::Warning) << 0.2;
        QTest::newRow("above 1 fills the bar")
            << 1.5 << "150.0 %"
            << "Compaction recommended" << int(Tone::Warning) << 1.0;
        QTest::newRow("negative empties it") << -0.5 << "-50.0 %"
                                             << "Healthy" << int(Tone::Success) << 0.0;
    }
    void fragmentationThresholdAndBar() {
        QFETCH(double, fraction);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        QFETCH(int, tone);
        QFETCH(double, bar);
        bj::object answer = fullAnswer();
        answer["fragmentation"] = fraction;
        const StatTile &t = anyTile(ServerStats::read(answer), "fragmentation");
        QCOMPARE(t.value, value);
        QCOMPARE(t.caption, caption);
        // The tone is checked twice: as the tile's accent and as the tone of its value.
        QCOMPARE(int(t.accent), tone);
        QCOMPARE(int(t.valueTone.value()), tone);
        QCOMPARE(t.fraction.value(), bar);
    }

    // A replica's caption is built from the "master" and "link_status" members. Three checksum
    // errors give an error accent. Compression "none" and startup mode "scan" each have their own
    // wording.
    void integrityAndReplicationWording() {
        bj::object answer = fullAnswer();
        answer["checksum_errors"] = 3;
        answer["role"] = "replica";
        answer["master"] = "10.0.0.1:2911";
        answer["link_status"] = "connected";
        answer["compression"] = "none";
        answer["startup_mode"] = "scan";
        const ServerStats s = ServerStats::read(answer);
        QCOMPARE(anyTile(s, "integrity").value, QStringLiteral("3 error(s)"));
        QCOMPARE(int(anyTile(s, "integrity").accent), int(Tone::Error));
        QCOMPARE(anyTile(s, "replication").value, QStringLiteral("Replica"));
        QCOMPARE(anyTile(s, "replication").caption,
                 QStringLiteral("Follows 10.0.0.1:2911 (connected)"));
        QCOMPARE(anyTile(s, "compression").caption,
                 QStringLiteral("Values are stored as they are"));
        QCOMPARE(anyTile(s, "startup").caption, QStringLiteral("full log scan"));
    }

    // The centre is live over storage as a whole percent: 874.9 of 1000 shows "87%". Reclaimable
    // space is storage minus live, never below 0, so 150 live in 100 gives 0 even though the
    // centre shows 150%. An empty file shows 100%.
    void diskUsageRing_data() {
        QTest::addColumn<double>("storage");
        QTest::addColumn<double>("live");
        QTest::addColumn<QString>("centre");
        QTest::addColumn<double>("reclaimable");
        QTest::newRow("mostly live") << 1000.0 << 870.0 << "87%" << 130.0;
        QTest::newRow("rounds to whole percent") << 1000.0 << 874.9 << "87%" << 125.1;
        QTest::newRow("empty file counts as all live") << 0.0 << 0.0 << "100%" << 0.0;
        QTest::newRow("live beyond the file reclaims nothing") << 100.0 << 150.0 << "150%" << 0.0;
    }
    void diskUsageRing() {
        QFETCH(double, storage);
        QFETCH(double, live);
        QFETCH(QString, centre);
        QFETCH(double, reclaimable);
        bj::object answer = fullAnswer();
        answer["storage_bytes"] = storage;
        answer["live_bytes"] = live;
        const DiskUsage d = diskUsage(ServerStats::read(answer));
        QCOMPARE(d.centre, centre);
        QCOMPARE(d.reclaimable, reclaimable);
        QCOMPARE(d.fileSize, storage);
    }

    // Keys 1 to 41 go into a history that holds 40 samples, so the oldest one (1) is dropped and
    // the series runs from 2 to 41.
    void historyKeepsTheLast40() {
        StatsHistory history;
        for (int i = 1; i <= 41; ++i) {
            bj::object answer = fullAnswer();
            answer["keys"] = i;
            history.append(StatsSample::read(answer));
        }
        QCOMPARE(history.size(), StatsHistory::capacity);
        const QList<double> keys = history.series(&StatsSample::keys);
        QCOMPARE(keys.first(), 2.0);
        QCOMPARE(keys.last(), 41.0);
        // The sparklines chart the history; a text member counts as 0.
        bj::object odd = fullAnswer();
        // Unlike ServerStats::read, which throws on a wrong kind, a sample reads the text "many"
        // as 0. Appending it pushes out the 2.
        odd["keys"] = "many";
        history.append(StatsSample::read(odd));
        QCOMPARE(history.series(&StatsSample::keys).last(), 0.0);
        // The tile charts the history it is given: 40 points, latest 0, lowest 0 and highest 41.
        const StatTile &t = tile(overviewTiles(ServerStats::read(fullAnswer()), history), "keys");
        QVERIFY(t.hasSparkline);
        QCOMPARE(t.series.size(), 40);
        QCOMPARE(t.chartSummary, QStringLiteral("Latest 0, lowest 0, highest 41"));
    }

    // Four columns start at a width of 1000, two at 640, and one below that. The widths fit a gap
    // of 14 between columns: (1000 − 3·14) / 4 = 239.5 and (999 − 14) / 2 = 492.5.
    void gridColumnsByWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        QTest::newRow("1000 holds four") << 1000.0 << 4 << 239.5;
        QTest::newRow("999 holds two") << 999.0 << 2 << 492.5;
        QTest::newRow("640 holds two") << 640.0 << 2 << 313.0;
        QTest::newRow("639 holds one") << 639.0 << 1 << 639.0;
    }
    void gridColumnsByWidth() {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        QCOMPARE(gridColumns(width), columns);
        QCOMPARE(tileWidth(width, columns), tile);
    }

    // compactTip depends on the role, the server version and the project. On a version 1 server,
    // an editor is pointed to their personal workspace, named "u_" plus the user. mayCompress is
    // true only for an administrator who also has write access.
    void maintenanceRules_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("v2");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("canCompact");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<QString>("compactTip");
        QTest::addColumn<bool>("mayCompress");
        const QString allowed = "Rewrite the workspace file without the space old versions use";
        QTest::newRow("administrator") << "admin" << true << "default"
                                       << "" << true << true << allowed << true;
        QTest::newRow("administrator without write") << "admin" << true << "default"
                                                     << "" << true << false << allowed << false;
        QTest::newRow("viewer") << "viewer" << true << "default"
                                << "" << false << false << "The viewer role is read-only." << false;
        QTest::newRow("editor on a version 1 server")
            << "editor" << false << "shared"
            << "" << false << true
            << "Only an administrator can compact \"shared\". You can compact your personal "
               "workspace \"u_ann\"."
            << false;
        QTest::newRow("editor outside any project")
            << "editor" << true << "default"
            << "" << false << true
            << "Only an administrator can compact \"default\", outside any project." << false;
        QTest::newRow("editor in a project")
            << "editor" << true << "travel.flights"
            << "travel" << false << true
            << "Compacting \"travel.flights\" needs an administrator, or write access to every "
               "workspace of project \"travel\" (grant write on travel.*)."
            << false;
    }
    void maintenanceRules() {
        QFETCH(QString, role);
        QFETCH(bool, v2);
        QFETCH(QString, workspace);
        QFETCH(QString, project);
        QFETCH(bool, canCompact);
        QFETCH(bool, canWrite);
        QFETCH(QString, compactTip);
        QFETCH(bool, mayCompress);
        MaintenanceAccess a;
        a.role = role;
        a.user = QStringLiteral("ann");
        a.workspace = workspace;
        a.v2 = v2;
        // The project is assigned only when the row names one; otherwise the access stays without
        // a project.
        if (!project.isEmpty())
            a.project = project;
        a.canCompact = canCompact;
        a.canWrite = canWrite;
        QCOMPARE(a.compactTip(), compactTip);
        QCOMPARE(a.mayCompress(), mayCompress);
        // The compression tip follows mayCompress in both directions.
        QCOMPARE(a.compressTip(), mayCompress
                                      ? QStringLiteral("Re-encode the workspace")
                                      : QStringLiteral("Only an administrator can change the "
                                                       "compression"));
    }
};

// Only data and texts are checked, so no window or GUI event loop is needed.
QTEST_GUILESS_MAIN(ServerFiguresTest)
#include "server_figures_test.moc"
