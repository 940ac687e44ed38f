// Health and security checks against a fake server that hands the session
// one "stats", "users" and "audit failed-logins" reply per check: alerts are
// raised once per episode, counting alerts follow increases, and a failed or
// malformed check ends silently.

#include "session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

// Joins kind, title and detail with '|' so each alert can be compared as one text against the
// expected rows below.
QString summary(const ActivityItem &item) {
    return item.kind + u'|' + item.title + u'|' + item.detail;
}

// The alerts recorded so far, oldest first.
QStringList alerts(const Session &session) {
    // Prepending reverses the feed's order; the feed lists its newest item first, so the result
    // reads oldest first.
    QStringList list;
    for (const ActivityItem &item : session.activity())
        if (item.isAlert())
            list.prepend(summary(item));
    return list;
}

// A loaded session of the given role; the check its first load starts has
// already run against an empty "stats" reply.
std::unique_ptr<FakeSession> loaded(const QByteArray &role,
                                    SessionTimings timings = quietTimings()) {
    // Each test builds its own fixture, so alert episodes, counts and the server log never carry
    // over between tests.
    auto f = std::make_unique<FakeSession>(timings);
    // The role is spliced into the JSON text unquoted-checked, so it must not itself contain a
    // quote.
    f->server.answer("whoami", R"({"user":"ann","workspace":"sales","role":")" + role + R"("})");
    // load() returns an empty text on success; any failure message is fatal because every caller
    // needs a loaded session.
    if (!f->load().isEmpty())
        qFatal("the session did not load");
    return f;
}

} // namespace

// Every check is expected to report no failure through failureOf, even when the server refuses or
// the reply is malformed: health checks end silently and only checkSecurity reports its own
// failures.
class HealthTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is a list of "stats" replies, one per check and in order, and the alerts the whole
    // sequence should leave.
    void statsAlerts_data() {
        QTest::addColumn<QList<QByteArray>>("checks");
        QTest::addColumn<QStringList>("expected");

        // The %1 is the fraction shown as a whole percent: 0.3 becomes 30.
        const QString frag = QStringLiteral(
            "warning|Disk fragmentation is %1%|Compact the workspace \"sales\" to reclaim space "
            "(Server screen).");
        // 0.3 opens an episode and alerts 30; 0.31 is the same episode and adds nothing; 0.2 ends
        // it; 0.4 opens a new one and alerts 40.
        QTest::newRow("fragmentation once per episode")
            << QList<QByteArray>{R"({"fragmentation":0.3})", R"({"fragmentation":0.31})",
                                 R"({"fragmentation":0.2})", R"({"fragmentation":0.4})"}
            << QStringList{frag.arg(30), frag.arg(40)};
        // 0.456 is 45.6 percent, which rounds to 46.
        QTest::newRow("fragmentation percent is rounded")
            << QList<QByteArray>{R"({"fragmentation":0.456})"} << QStringList{frag.arg(46)};
        // 0.2999 stays below the mark, and a null fraction counts as no value rather than as a
        // malformed reply.
        QTest::newRow("fragmentation below the mark")
            << QList<QByteArray>{R"({"fragmentation":0.2999})", R"({"fragmentation":null})"}
            << QStringList{};

        const QString damaged = QStringLiteral(
            "danger|%1 damaged record(s) detected|Run an integrity check from the Server screen.");
        // The alert carries the increase, not the total: 0 to 2 alerts 2, 2 to 2 adds nothing, 2
        // to 5 alerts 3, 5 to 1 only lowers the baseline, and 1 to 4 alerts 3.
        QTest::newRow("checksum errors count increases")
            << QList<QByteArray>{R"({"checksum_errors":0})", R"({"checksum_errors":2})",
                                 R"({"checksum_errors":2})", R"({"checksum_errors":5})",
                                 R"({"checksum_errors":1})", R"({"checksum_errors":4})"}
            << QStringList{damaged.arg(2), damaged.arg(3), damaged.arg(3)};
        // A whole number written as 3.0 is accepted as the count 3.
        QTest::newRow("checksum errors as a real number")
            << QList<QByteArray>{R"({"checksum_errors":3.0})"} << QStringList{damaged.arg(3)};

        // Two "down" checks give one alert; "connected" ends the episode; "connecting" is not
        // connected, so it opens a new episode with that status in the detail.
        QTest::newRow("replica with its link down, once per episode")
            << QList<
                   QByteArray>{R"({"role":"replica","link_status":"down","master":"db1:2911"})",
                               R"({"role":"replica","link_status":"down","master":"db1:2911"})",
                               R"({"role":"replica","link_status":"connected","master":"db1:2911"})",
                               R"({"role":"replica","link_status":"connecting","master":"db1:2911"})"}
            << QStringList{"danger|Replication link is down|Master db1:2911: down",
                           "danger|Replication link is down|Master db1:2911: connecting"};
        // Without link_status or master the detail falls back to "unknown" and "not connected".
        QTest::newRow("replica that says nothing of its link")
            << QList<QByteArray>{R"({"role":"replica"})"}
            << QStringList{"danger|Replication link is down|Master unknown: not connected"};
        // Only a replica is checked for its link, so a master reporting "down" raises nothing.
        QTest::newRow("a master never has a link alert")
            << QList<QByteArray>{R"({"role":"master","link_status":"down"})", R"({})"}
            << QStringList{};

        const QString lag = QStringLiteral(
            "warning|A replica is %1 operations behind|Check the network between the master and "
            "its replicas.");
        // 1000 is not above the mark; 1001 alerts; 5000 stays in the same episode and adds
        // nothing.
        QTest::newRow("lag above 1000")
            << QList<QByteArray>{R"({"replication_lag":1000})", R"({"replication_lag":1001})",
                                 R"({"replication_lag":5000})"}
            << QStringList{lag.arg(1001)};

        // A null error ends the episode; an error that is not text is shown as its JSON.
        QTest::newRow("compaction error, once per episode")
            << QList<QByteArray>{R"({"compact_error":"disk full"})",
                                 R"({"compact_error":"disk full"})", R"({"compact_error":null})",
                                 R"({"compact_error":{"code":28}})"}
            << QStringList{"warning|Automatic compaction failed|disk full",
                           R"(warning|Automatic compaction failed|{"code":28})"};

        // With every condition present in one reply, the alerts follow a fixed order:
        // fragmentation, damaged records, link, lag, compaction. Here checksum_errors 1 is an
        // increase of 1 over the baseline 0.
        QTest::newRow("alerts of one check in their order")
            << QList<QByteArray>{R"({"fragmentation":0.5,"checksum_errors":1,"role":"replica",
                "replication_lag":2000,"compact_error":"x"})"}
            << QStringList{frag.arg(50), damaged.arg(1),
                           "danger|Replication link is down|Master unknown: not connected",
                           lag.arg(2000), "warning|Automatic compaction failed|x"};

        // A malformed reply is a failed check: nothing of it is taken.
        QTest::newRow("malformed reply changes nothing")
            << QList<QByteArray>{R"({"fragmentation":"high","checksum_errors":4})",
                                 R"({"checksum_errors":"4"})", R"({"role":7,"fragmentation":0.9})",
                                 R"({"replication_lag":[2000]})", R"({"checksum_errors":4})"}
            << QStringList{damaged.arg(4)};
    }
    // The "stats" reply is replaced before each check, so each check sees exactly one entry of the
    // row.
    void statsAlerts() {
        QFETCH(QList<QByteArray>, checks);
        QFETCH(QStringList, expected);
        auto f = loaded("editor");
        for (const QByteArray &stats : checks) {
            f->server.answer("stats", stats);
            QCOMPARE(failureOf(f->session->checkHealth()), QString());
        }
        QCOMPARE(alerts(*f->session), expected);
        // Every alert raised counts as unread, so the unread count equals the number of alerts.
        QCOMPARE(f->session->unreadAlerts(), int(expected.size()));
        // An editor's checks never ask about accounts.
        QCOMPARE(f->server.count("users"), 0);
        QCOMPARE(f->server.count("exec: audit failed-logins"), 0);
    }

    // The same alarming reply is sent twice with the feed cleared in between; the second check
    // adds nothing because the episodes stay open and the damaged-record count stays at 2.
    void clearingTheFeedKeepsTheEpisodes() {
        auto f = loaded("editor");
        f->server.answer("stats", R"({"fragmentation":0.5,"checksum_errors":2})");
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QCOMPARE(f->session->unreadAlerts(), 2);
        f->session->clearActivity();
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        // Clearing removed both alerts, and the repeated check raised no new ones.
        QCOMPARE(f->session->activity().size(), qsizetype(0));
        QCOMPARE(f->session->checksumErrors(), 2);
    }

    // An error reply to "stats" must neither raise an alert nor emit changed, however many times
    // it repeats.
    void refusedStatsAreSilentCheckAfterCheck() {
        auto f = loaded("admin");
        f->server.answer("stats", "permission denied: stats are off", 1);
        QSignalSpy changed(f->session.get(), &Session::changed);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QCOMPARE(changed.size(), 0);
        QVERIFY(f->session->activity().isEmpty());
        // The security part is skipped with the rest of the check.
        QCOMPARE(f->server.count("users"), 1);
    }

    void securityChecksAreForAdministratorsOnly_data() {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<bool>("asked");
        QTest::newRow("admin") << QByteArray("admin") << true;
        QTest::newRow("editor") << QByteArray("editor") << false;
        QTest::newRow("viewer") << QByteArray("viewer") << false;
    }
    // Counts include the check that the load itself started, so each expected number is two rather
    // than one.
    void securityChecksAreForAdministratorsOnly() {
        QFETCH(QByteArray, role);
        QFETCH(bool, asked);
        auto f = loaded(role);
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        // The first load's check and this one.
        QCOMPARE(f->server.count("stats"), 2);
        QCOMPARE(f->server.count("users"), asked ? 2 : 0);
        QCOMPARE(f->server.count("exec: audit failed-logins"), asked ? 2 : 0);
    }

    // The alert concerns the builtin "vesk" account only; ann's empty password is ignored. open,
    // open gives one alert, closed ends the episode, and open again gives the second.
    void openAdministratorOncePerEpisode() {
        auto f = loaded("admin");
        const QByteArray open = R"({"users":[{"name":"ann","empty_password":true},
            {"name":"vesk","builtin":true,"empty_password":true}]})";
        const QByteArray closed =
            R"({"users":[{"name":"vesk","builtin":true,"empty_password":false}]})";
        for (const QByteArray &users : {open, open, closed, open}) {
            f->server.answer("users", users);
            QCOMPARE(failureOf(f->session->checkHealth()), QString());
        }
        const QString alert = QStringLiteral(
            "info|The \"vesk\" administrator has no password|Fine on your own computer. Before "
            "sharing the server, set one in the Users screen.");
        QCOMPARE(alerts(*f->session), (QStringList{alert, alert}));
    }

    // ann is not builtin, and the builtin account's reply lacks empty_password, which must be read
    // as not empty.
    void anOrdinaryAccountWithoutPasswordIsNoAlert() {
        auto f = loaded("admin");
        f->server.answer("users", R"({"users":[{"name":"ann","builtin":false,"empty_password":true},
            {"name":"vesk","builtin":true}]})");
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QVERIFY(alerts(*f->session).isEmpty());
    }

    void failedLoginsCountFromTheFirstCheck() {
        // Builds an audit reply with a header line, n login lines and a trailing '-' line; only
        // the n login lines are counted, as audit(4) yielding 4 shows.
        auto audit = [](int n) {
            QByteArray reply = "+Failed logins:\n";
            for (int i = 1; i <= n; ++i)
                reply += "+[2024-05-0" + QByteArray::number(i) + "] mallory from 10.0.0." +
                         QByteArray::number(i) + "\n";
            return reply + "-not a login line\n";
        };
        // A fresh fixture, not loaded(), so that the whoami and audit replies are in place before
        // the load's own check runs.
        FakeSession fresh;
        // Before any check there is no count at all, not zero.
        QVERIFY(!fresh.session->failedLogins());
        fresh.server.answer("whoami", R"({"user":"vesk","role":"admin"})");
        fresh.server.answerCommand("audit failed-logins", audit(4));
        // The check the load starts finds 4: the baseline, no alert.
        QCOMPARE(fresh.load(), QString());
        QCOMPARE(fresh.session->failedLogins(), std::optional<int>(4));
        QVERIFY(alerts(*fresh.session).isEmpty());

        // From 4 to 6 the alert reports an increase of 2 and shows the newest login line as its
        // detail.
        fresh.server.answerCommand("audit failed-logins", audit(6));
        QCOMPARE(failureOf(fresh.session->checkHealth()), QString());
        QCOMPARE(
            alerts(*fresh.session),
            QStringList{"danger|2 failed login attempt(s)|[2024-05-06] mallory from 10.0.0.6"});

        // Fewer lines (a rotated log) raise nothing and set the new baseline.
        fresh.server.answerCommand("audit failed-logins", audit(1));
        QCOMPARE(failureOf(fresh.session->checkHealth()), QString());
        fresh.server.answerCommand("audit failed-logins", audit(2));
        QCOMPARE(failureOf(fresh.session->checkHealth()), QString());
        // audit(1) after 6 only lowered the baseline to 1; audit(2) then raised one alert for an
        // increase of 1.
        QCOMPARE(alerts(*fresh.session).size(), 2);
        QCOMPARE(
            alerts(*fresh.session).last(),
            QStringLiteral("danger|1 failed login attempt(s)|[2024-05-02] mallory from 10.0.0.2"));
    }

    void malformedUsersReplyEndsTheCheckSilently_data() {
        QTest::addColumn<QByteArray>("users");
        QTest::newRow("users is an object") << QByteArray(R"({"users":{"vesk":{}}})");
        QTest::newRow("a user is text") << QByteArray(R"({"users":["vesk"]})");
        QTest::newRow("builtin is text")
            << QByteArray(R"({"users":[{"builtin":"yes","empty_password":true}]})");
    }
    // Each row's users reply has a wrong shape; the check must record nothing and stop before its
    // next step.
    void malformedUsersReplyEndsTheCheckSilently() {
        QFETCH(QByteArray, users);
        auto f = loaded("admin");
        f->server.answer("users", users);
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QVERIFY(f->session->activity().isEmpty());
        // The failed-login count is the step after: it was never reached.
        QCOMPARE(f->server.count("exec: audit failed-logins"), 1);
    }

    // Called directly, the security check does report a failure, expected here as the text after
    // "permission denied: ".
    void theSecurityCheckItselfReportsFailures() {
        auto f = loaded("admin");
        f->server.answer("users", "permission denied: admins only", 1);
        QCOMPARE(failureOf(f->session->checkSecurity()), QStringLiteral("admins only"));
    }

    // After the server hangs up, checks still end silently and emit no change, while checkSecurity
    // reports "Not connected.".
    void lostConnectionMakesLaterChecksFailSilently() {
        auto f = loaded("admin");
        QSignalSpy closed(f->session->client(), &VeskClient::closed);
        f->server.hangUp();
        QVERIFY(closed.wait());
        f->server.answer("stats", R"({"fragmentation":0.9})");
        QSignalSpy changed(f->session.get(), &Session::changed);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(failureOf(f->session->checkSecurity()), QStringLiteral("Not connected."));
    }

    void theTimerChecksAgainAndAgain() {
        auto f = loaded(
            "editor", SessionTimings{std::chrono::milliseconds(20), std::chrono::milliseconds(50)});
        // Four "stats" calls need the load's check plus at least three timer runs, which shows the
        // timer repeats; only one health timer exists.
        QVERIFY(f->server.waitForCount("stats", 4));
        QCOMPARE(f->healthTimerCount(), 1);
        QCOMPARE(f->healthTimer()->interval(), 20);
        // The program itself checks every 20 seconds and waits 250 ms.
        QCOMPARE(SessionTimings{}.health, std::chrono::milliseconds(20000));
        QCOMPARE(SessionTimings{}.touchDebounce, std::chrono::milliseconds(250));
    }

    // The reply is held so that dispose() lands while the check waits; after release the check
    // completes without touching the feed, the count or the changed signal.
    void aCheckFinishingAfterDisposeTouchesNothing() {
        auto f = loaded("admin");
        f->server.answer("stats", R"({"fragmentation":0.9,"checksum_errors":3})");
        f->server.hold();
        auto check = f->session->checkHealth();
        // The count of two is the load's check plus this one, so the request is known to be in
        // flight before dispose().
        QVERIFY(f->server.waitForCount("stats", 2));
        f->session->dispose();
        QSignalSpy changed(f->session.get(), &Session::changed);
        f->server.release();
        QTRY_VERIFY(check.isReady());
        QVERIFY(f->session->activity().isEmpty());
        QCOMPARE(f->session->checksumErrors(), 0);
        QCOMPARE(changed.size(), 0);
        // Nothing more was asked after the stats reply came back.
        QCOMPARE(f->server.count("users"), 1);
    }

    void aTimerCheckFinishingAfterDisposeTouchesNothing() {
        auto f = loaded(
            "admin", SessionTimings{std::chrono::milliseconds(20), std::chrono::milliseconds(50)});
        f->server.answer("stats", R"({"fragmentation":0.9,"checksum_errors":3})");
        f->server.hold();
        // The current count is read before waiting, so this waits for the next timer-driven
        // "stats" call.
        QVERIFY(f->server.waitForCount("stats", f->server.count("stats") + 1));
        f->session->dispose();
        // dispose() must stop every timer, so no further timer check can start.
        QVERIFY(!f->anyTimerActive());
        f->server.release();
        QVERIFY(f->settled());
        QVERIFY(f->session->activity().isEmpty());
        QCOMPARE(f->session->checksumErrors(), 0);
    }

    void aTimerCheckOutlivingItsSessionWakesHarmlessly() {
        auto f = loaded(
            "admin", SessionTimings{std::chrono::milliseconds(20), std::chrono::milliseconds(50)});
        f->server.hold();
        QVERIFY(f->server.waitForCount("stats", f->server.count("stats") + 1));
        // Destroyed without dispose: the client goes with it, and the waiting
        // check is woken from the event loop with the shutdown, after the
        // session is gone (the sanitizer build sees any touch of it).
        f->session.reset();
        // Running the event loop lets the woken check resume after the session is gone.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        f->server.release();
    }

    // After dispose() a check sends no request at all; the server's log does not grow.
    void aCheckStartedAfterDisposeSendsNothing() {
        auto f = loaded("admin");
        f->session->dispose();
        const qsizetype before = f->server.log().size();
        QCOMPARE(failureOf(f->session->checkHealth()), QString());
        QCOMPARE(f->server.log().size(), before);
    }
};

QTEST_GUILESS_MAIN(HealthTest)
#include "health_test.moc"
