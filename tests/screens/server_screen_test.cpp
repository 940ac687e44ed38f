// The server screen's state against the development server: loading, the
// refresh and revision rules, the bounded history, the error that keeps the
// last good figures, each maintenance command with what the figures say
// afterwards, and the authentication switch.

#include "devserver/demo_data.h"
#include "screens/server/server_screen_state.h"
#include "server_fixture.h"
#include "support/async_helpers.h"
#include "support/loaded_session.h"
#include "support/process_memory.h"

#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// Starts a development server with the demo data and with debug commands enabled; the integrity
// test needs the latter to plant damaged records through `debug checksum-errors`.
std::unique_ptr<DevServer> demoServer() {
    DevServer::Options options;
    options.demo = true;
    options.debugCommands = true;
    return startServer(options);
}

// The screen's state on the session, with its first figures in.
std::unique_ptr<ServerScreenState> screenOn(Session *session) {
    // The refresh interval is set before the session, so the timer never fires during a test
    // unless the test shortens it.
    auto state = std::make_unique<ServerScreenState>();
    // One hour is 3,600,000 ms, which fits in an int.
    state->setRefreshInterval(int(std::chrono::milliseconds(1h).count()));
    state->setSession(session);
    // A helper that returns a value cannot use QVERIFY, so a missing first answer stops the whole
    // run with qFatal after 5 seconds.
    if (!QTest::qWaitFor([&] { return state->hasStats() && !state->loading(); }, 5000))
        qFatal("the first figures never came");
    return state;
}

// Finds a tile by id and returns its caption or its value. An unknown id returns "(no tile <id>)",
// so a failed comparison prints which tile was missing instead of an empty string.
QString tileText(const StatTileList *tiles, const QString &id, bool caption = false) {
    for (const StatTile &t : tiles->rows())
        if (t.id == id)
            return caption ? t.caption : t.value;
    return QStringLiteral("(no tile %1)").arg(id);
}

// Reads the current stats, so it is only called after screenOn has waited for hasStats.
double fragmentationOf(const ServerScreenState &state) {
    return state.stats()->fragmentation;
}

// Sends one command over the session, blocks until the reply arrives, and returns the reply's
// text.
QString run(Session *session, const QString &command) {
    return vesk::waitFor(session->run(command)).text();
}

} // namespace

class ServerScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Builds the state by hand rather than through screenOn, so the moment before the first answer
    // can still be checked.
    void firstAnswerFillsTheScreen() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        ServerScreenState state;
        state.setSession(session.get());
        // Before the answer: the address alone, no figures.
        QVERIFY(!state.hasStats());
        // Until figures arrive, the subtitle is just the session's address.
        QCOMPARE(state.subtitle(), session->address());
        QTRY_VERIFY(state.hasStats());
        // Once loaded, the subtitle reads "<banner> on <address>  ·  up ..." and then an uptime.
        QVERIFY(state.subtitle().startsWith(session->banner() + " on " + session->address() +
                                            QStringLiteral("  \u00b7  up ")));
        QCOMPARE(state.overview()->rows().size(), 4);
        QCOMPARE(state.details()->rows().size(), 4);
        // One successful load puts exactly one entry in the history.
        QCOMPARE(state.historySize(), 1);
        QVERIFY(state.error().isEmpty());
        QCOMPARE(state.changesSubtitle(),
                 QStringLiteral("Keys created, updated or deleted per minute in \"default\""));
        // The only client connected is this test's own session.
        QCOMPARE(state.clientsText(), QStringLiteral("1 client(s) connected"));
        QVERIFY(state.storagePath().contains(QStringLiteral("default")));
    }

    void timerRefreshesAndHistoryStaysBounded() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        // A 5 ms interval makes the timer refresh almost continuously, so the history fills within
        // the 20 s allowed.
        state->setRefreshInterval(5);
        QTRY_COMPARE_WITH_TIMEOUT(state->historySize(), StatsHistory::capacity, 20000);
        QSignalSpy refreshed(state.get(), &ServerScreenState::statsChanged);
        // Five more refreshes after the history is full must leave its size at capacity.
        QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= 5, 10000);
        QCOMPARE(state->historySize(), StatsHistory::capacity);
        // Each tile that draws a sparkline has one point per history entry.
        for (const StatTile &t : state->overview()->rows())
            QVERIFY(!t.hasSparkline || t.series.size() == StatsHistory::capacity);
    }

    void revisionMoveReloadsAndSameRevisionDoesNot() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        // Keys are read as text so the count after another client's write can be compared. For
        // example, "42" before means "43" is expected after.
        const QString keysBefore = tileText(state->overview(), "keys");
        // A write from another client: its notification raises the revision.
        auto other = sessionOn(server->port());
        // A second session writes, so the change reaches this session as a notification rather
        // than as its own reply.
        run(other.get(), QStringLiteral("put fresh:1 1"));
        // The raised revision causes one reload, which adds the second history entry.
        QTRY_COMPARE(state->historySize(), 2);
        QCOMPARE(tileText(state->overview(), "keys"), QString::number(keysBefore.toInt() + 1));
        // A notification that leaves the revision alone reloads nothing.
        session->markActivityRead();
        session->clearActivity();
        // Delivers those notifications now; the checks after it show that they started no load.
        QCoreApplication::processEvents();
        QVERIFY(!state->loading());
        QCOMPARE(state->historySize(), 2);
        // The changes chart counted the pushed change in the current minute.
        run(other.get(), QStringLiteral("put fresh:2 2"));
        // The changes chart's newest bucket holds the current minute's count.
        QTRY_COMPARE(state->changeCounts().last(), 1);
        QVERIFY(state->changesSummary().startsWith(QStringLiteral("1 change(s)")));
    }

    void failedLoadKeepsTheLastGoodFigures() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        const QString subtitle = state->subtitle();
        // Destroying the server closes the session's connection, so the next load must fail.
        server.reset();
        QTRY_VERIFY(session->client()->isClosed());
        state->reload();
        QTRY_VERIFY(!state->error().isEmpty());
        QVERIFY(state->hasStats());
        // The error is shown beside the last good figures: stats, subtitle and history stay as
        // they were.
        QCOMPARE(state->subtitle(), subtitle);
        // A failed load adds no history entry.
        QCOMPARE(state->historySize(), 1);
    }

    void compactionLowersFragmentation() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        const double before = fragmentationOf(*state);
        // The demo workspace starts fragmented, so compaction has something to lower.
        QVERIFY2(before > 0.1, "the sample workspace should be fragmented");
        QVERIFY(state->compactEnabled());
        QSignalSpy reported(state.get(), &ServerScreenState::reported);
        // The task is kept rather than awaited, so the busy state can be checked while it is still
        // running.
        auto task = state->maintain(QStringLiteral("Compaction"), QStringLiteral("compact"));
        // Busy for the whole run: every button waits, the label says what runs.
        QVERIFY(state->busy());
        QCOMPARE(state->busyText(), QStringLiteral("Compaction..."));
        QVERIFY(!state->compactEnabled());
        QVERIFY(!state->checkEnabled());
        QVERIFY(!state->compressEnabled());
        // After the task completes, busy clears and the buttons are enabled again.
        vesk::waitFor(std::move(task));
        QVERIFY(!state->busy());
        QVERIFY(state->checkEnabled());
        QCOMPARE(reported.count(), 1);
        QVERIFY2(reported.first().at(0).toString().startsWith(QStringLiteral("compacted")),
                 qPrintable(reported.first().at(0).toString()));
        // The second argument of `reported` is false for a success; the refused case below gets
        // true.
        QCOMPARE(reported.first().at(1).toBool(), false);
        QVERIFY(fragmentationOf(*state) < before);
        // After compaction the fragmentation tile's caption reads "Healthy".
        QCOMPARE(tileText(state->overview(), "fragmentation", true), QStringLiteral("Healthy"));
    }

    void integrityCheckFindsDamagedRecords() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        // Before any check has run, the integrity caption says so.
        QCOMPARE(tileText(state->details(), "integrity", true), QStringLiteral("Never checked"));
        // Plants two damaged records through a debug command, which demoServer enabled.
        run(session.get(), QStringLiteral("debug checksum-errors 2"));
        QSignalSpy reported(state.get(), &ServerScreenState::reported);
        vesk::waitFor(
            state->maintain(QStringLiteral("Integrity check"), QStringLiteral("check"), true));
        // The output goes to its dialog, whole; no message.
        QVERIFY(state->outputShown());
        QCOMPARE(state->outputTitle(), QStringLiteral("Integrity check"));
        QVERIFY2(state->outputText().contains(QStringLiteral("2 damaged")),
                 qPrintable(state->outputText()));
        // The output holds one "checksum mismatch" line per planted record.
        QCOMPARE(state->outputText().count(QStringLiteral("checksum mismatch")), 2);
        QCOMPARE(reported.count(), 0);
        QCOMPARE(tileText(state->details(), "integrity"), QStringLiteral("2 error(s)"));
        QVERIFY(
            tileText(state->details(), "integrity", true).startsWith(QStringLiteral("Checked ")));
        state->closeOutput();
        QVERIFY(!state->outputShown());
    }

    void recompressionShowsTheNewCompression() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        QVERIFY(state->compressEnabled());
        QCOMPARE(state->compressTip(), QStringLiteral("Re-encode the workspace"));
        QSignalSpy reported(state.get(), &ServerScreenState::reported);
        // compress starts the work without returning a task, so the test waits on busy and the
        // report instead.
        state->compress(QStringLiteral("zlib"));
        QTRY_VERIFY(!state->busy() && reported.count() == 1);
        QVERIFY2(reported.first().at(0).toString().contains(QStringLiteral("with zlib")),
                 qPrintable(reported.first().at(0).toString()));
        QCOMPARE(state->compressionLabel(), QStringLiteral("Compression: zlib"));
        QCOMPARE(tileText(state->details(), "compression"), QStringLiteral("zlib"));
        QVERIFY(
            tileText(state->details(), "compression", true).contains(QStringLiteral("% saved on")));
        // Only the menu's choices are sent.
        state->compress(QStringLiteral("zlib; drop user ann"));
        QVERIFY(!state->busy());
    }

    void refusedMaintenanceReportsAndClearsBusy() {
        auto server = demoServer();
        // Signs in as the demo's non-administrator user, whose rights the disabled buttons
        // reflect.
        auto session = sessionOn(server->port(), QStringLiteral("ann"),
                                 QString::fromLatin1(devserver::kDemoAnnPassword));
        auto state = screenOn(session.get());
        QVERIFY(!state->compactEnabled());
        QCOMPARE(state->compactTip(),
                 QStringLiteral("Only an administrator can compact \"default\", outside any "
                                "project."));
        QVERIFY(!state->compressEnabled());
        // The integrity check stays enabled for this user while compaction and recompression do
        // not.
        QVERIFY(state->checkEnabled());
        QSignalSpy reported(state.get(), &ServerScreenState::reported);
        // Calls maintain despite the disabled button, so the server itself gets to refuse.
        vesk::waitFor(state->maintain(QStringLiteral("Compaction"), QStringLiteral("compact")));
        QCOMPARE(reported.count(), 1);
        // The true flag marks the report as a refusal; its text is the refusal itself, not a
        // generic "Error" message.
        QCOMPARE(reported.first().at(1).toBool(), true);
        QVERIFY(!reported.first().at(0).toString().startsWith(QStringLiteral("Error")));
        QVERIFY(!state->busy());
        // A refused command starts no reload, so the history still holds only the first entry.
        QCOMPARE(state->historySize(), 1);
        // The authentication switch is hidden from this user.
        QVERIFY(!state->showsAuth());
    }

    void authenticationNeedsAPasswordFirst() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        QVERIFY(state->showsAuth());
        QVERIFY(!state->authRequired());
        QSignalSpy reported(state.get(), &ServerScreenState::reported);
        // Turning authentication on while the "vesk" account has no password is stopped before any
        // setting changes; the config read below proves this.
        vesk::waitFor(state->switchAuth(true));
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().at(0).toString(),
                 QStringLiteral("Give the \"vesk\" account a password first (Users screen)."));
        QCOMPARE(run(session.get(), QStringLiteral("config get auth_required")).trimmed(),
                 QStringLiteral("auth_required = false"));
        QVERIFY(!session->authRequired());

        // With a password, the switch turns authentication on; a connection
        // without a password is refused from then on.
        run(session.get(), QStringLiteral("modify user vesk password 'vesk-test-pass'"));
        vesk::waitFor(state->switchAuth(true));
        QCOMPARE(reported.last().at(0).toString(),
                 QStringLiteral("Authentication is now required."));
        QVERIFY(session->authRequired());
        QVERIFY(state->authRequired());
        QCOMPARE(state->authIcon(), QStringLiteral("shield"));
        QVERIFY(state->authText().startsWith(QStringLiteral("Every connection")));
        // A new connection as "ann" with no password. failureOf returns the failure text, so a
        // non-empty result means the server refused it.
        const QString refused = failureOf(VeskStudioAppState::connectToServer(
            requestTo(server->port(), QStringLiteral("127.0.0.1"), QStringLiteral("ann"))));
        QVERIFY2(!refused.isEmpty(), "a connection without a password was let in");
        auto withPassword =
            sessionOn(server->port(), QStringLiteral("vesk"), QStringLiteral("vesk-test-pass"));
        QVERIFY(withPassword->authRequired());

        // Turning it off asks first; without anyone to say yes, nothing is sent.
        vesk::waitFor(state->switchAuth(false));
        QVERIFY(session->authRequired());
        QCOMPARE(run(session.get(), QStringLiteral("config get auth_required")).trimmed(),
                 QStringLiteral("auth_required = true"));
    }

    // Hours of refreshes hold no more memory than the first few minutes.
    void memoryStaysFlatAcrossRefreshes() {
        auto server = demoServer();
        auto session = sessionOn(server->port());
        auto state = screenOn(session.get());
        // An interval of 0 refreshes as soon as each one finishes, so thousands of rounds run in
        // reasonable time.
        state->setRefreshInterval(0);
        // Counted, not spied: a spy would itself grow with every refresh.
        // Waited for in an event loop of its own, which (unlike qWaitFor)
        // does not pause between rounds.
        int refreshed = 0;
        QEventLoop loop;
        int target = 0;
        // Quits the loop once the count reaches the current target.
        connect(state.get(), &ServerScreenState::statsChanged, &loop, [&] {
            if (++refreshed >= target)
                loop.quit();
        });
        // Stops a round that stalls after 120 s, so the check below fails instead of the test
        // hanging.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Runs n more refreshes counted from now, then checks that all of them arrived.
        const auto refreshes = [&](int n) {
            target = refreshed + n;
            giveUp.start(120000);
            loop.exec();
            giveUp.stop();
            QVERIFY2(refreshed >= target, qPrintable(QString::number(refreshed)));
        };
        // A warm-up round, so that memory which is allocated once is already in place before the
        // baseline is measured.
        refreshes(1000);
        const qint64 heap = heapInUse();
        const qint64 resident = residentBytes();
        refreshes(10000);
        const qint64 heapGrowth = heapInUse() - heap;
        const qint64 residentGrowth = residentBytes() - resident;
        // Ten thousand refreshes may add under 2 MiB of heap and under 8 MiB of resident memory.
        QVERIFY2(heapGrowth < 2 * MiB, qPrintable(QString::number(heapGrowth)));
        QVERIFY2(residentGrowth < 8 * MiB, qPrintable(QString::number(residentGrowth)));
        // The history is still exactly at capacity after all those refreshes.
        QCOMPARE(state->historySize(), StatsHistory::capacity);
    }
};

// Runs the test with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(ServerScreenTest)
#include "server_screen_test.moc"
