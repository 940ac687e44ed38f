// The activity screen's state: the filters over the session's feed and the
// counts around them, clearing, a change pushed by a second client and an
// alert raised by a health check, and how each row reads.

#include "protocol/wait_for.h"
#include "screens/activity/activity_screen_state.h"
#include "server_fixture.h"
#include "support/loaded_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// Starts a dev server with the demo data and debug commands on. The debug commands are what let a
// test set the fragmentation the health check reads. The caller owns the returned server;
// releasing the pointer stops the server, which the root tests use to simulate a lost connection.
std::unique_ptr<DevServer> debugServer() {
    DevServer::Options options;
    options.demo = true;
    options.debugCommands = true;
    return startServer(options);
}

// Reads the title role of column 0 row by row, top to bottom, so one comparison checks both which
// items a filter keeps and the order they are listed in.
QStringList titlesOf(const ActivityFeed *feed) {
    QStringList titles;
    for (int row = 0; row < feed->rowCount(); ++row)
        titles << feed->index(row, 0).data(ActivityModel::TitleRole).toString();
    return titles;
}

} // namespace

class ActivityScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a filter name with the titles it should list. The test records "put a", "Low
    // disk" and "put b" in that order, so "all" expects them reversed because the feed lists the
    // newest first.
    void filtersNarrowTheFeed_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all, newest first") << "all" << QStringList{"put b", "Low disk", "put a"};
        QTest::newRow("alerts only") << "alerts" << QStringList{"Low disk"};
        QTest::newRow("changes only") << "changes" << QStringList{"put b", "put a"};
    }
    // Clears the session's activity first, so entries the demo server has already produced, such
    // as its fragmentation alert, are not counted. It then records one warning between two
    // changes, so each filter has something to drop.
    void filtersNarrowTheFeed() {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        auto server = debugServer();
        auto session = sessionOn(server->port());
        session->clearActivity();
        ActivityScreenState state;
        state.setSession(session.get());
        session->record(ActivityItem::make("change", "put a", "default"));
        session->record(ActivityItem::make("warning", "Low disk", "Compact it."));
        session->record(ActivityItem::make("change", "put b", "default"));
        state.setFilterName(filter);
        QCOMPARE(state.filterName(), filter);
        QCOMPARE(titlesOf(state.feed()), titles);
        // The feed's count must agree with the rows actually walked, so a filter cannot change one
        // without the other.
        QCOMPARE(state.feed()->count(), titles.size());
        // The alert count is of the whole feed, whatever is listed.
        QCOMPARE(state.alertsLabel(), QStringLiteral("Alerts (1)"));
        // The feed holds three items, so clearing is offered under every filter, including the
        // ones that hide some of them.
        QVERIFY(state.canClear());
    }

    // Clearing depends on the session's whole activity, not on the filtered rows. The empty-state
    // text depends on the filter: "Nothing yet" for all, and "No alerts" with the "verified" icon
    // for alerts.
    void clearIsForAFeedWithAnything() {
        auto server = debugServer();
        auto session = sessionOn(server->port());
        session->clearActivity();
        ActivityScreenState state;
        state.setSession(session.get());
        // With nothing recorded there is nothing to clear, whatever the filter.
        QVERIFY(!state.canClear());
        QCOMPARE(state.emptyTitle(), QStringLiteral("Nothing yet"));
        state.setFilterName(QStringLiteral("alerts"));
        QCOMPARE(state.emptyTitle(), QStringLiteral("No alerts"));
        QCOMPARE(state.emptyIcon(), QStringLiteral("verified"));
        session->record(ActivityItem::make("change", "put a", "default"));
        // Only changes, and the alerts filter on: there is still something to
        // clear.
        QCOMPARE(state.feed()->count(), 0);
        QVERIFY(state.canClear());
        // Clearing empties the session's own activity, not just the filtered view. So after it,
        // switching back to "all" still lists nothing, and clearing is no longer offered.
        state.clear();
        QCOMPARE(session->activityCount(), 0);
        QVERIFY(!state.canClear());
        state.setFilterName(QStringLiteral("all"));
        QCOMPARE(state.feed()->count(), 0);
    }

    // A second session on the same server runs a put. The first session's feed learns of it only
    // through the server, so the count is polled rather than read once.
    void aChangeFromAnotherClientArrives() {
        auto server = debugServer();
        auto session = sessionOn(server->port());
        session->clearActivity();
        ActivityScreenState state;
        state.setSession(session.get());
        auto other = sessionOn(server->port());
        // This waits only for the other client's command to finish; the pushed change may still be
        // on its way to the first session, hence the polling compare on the next line.
        vesk::waitFor(other->run(QStringLiteral("put visitor:1 \"hello\"")));
        QTRY_COMPARE(state.feed()->count(), 1);
        const QModelIndex row = state.feed()->index(0, 0);
        QVERIFY(
            row.data(ActivityModel::TitleRole).toString().contains(QStringLiteral("visitor:1")));
        // A change's second line is "workspace " followed by its workspace name.
        QCOMPARE(row.data(ActivityFeed::SecondLineRole).toString(),
                 QStringLiteral("workspace default"));
        QCOMPARE(row.data(ActivityFeed::IconRole).toString(), QStringLiteral("bolt"));
        QCOMPARE(row.data(ActivityFeed::ToneRole).toInt(), int(Tone::Live));
        // A change is not an alert, so the unread alert count stays at zero.
        QCOMPARE(session->unreadAlerts(), 0);
    }

    // Setting fragmentation to 0 and checking ends the alert the demo workspace starts with.
    // Clearing the activity afterwards leaves an empty feed. Raising fragmentation to 0.5 then
    // makes the next check report it, shown as "50%" in the title.
    void aHealthCheckRaisesAnAlert() {
        auto server = debugServer();
        auto session = sessionOn(server->port());
        // The sample workspace is fragmented from the start, so its alert is
        // already out; a healthy check ends that, and the next one raises it
        // anew.
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0")));
        vesk::waitFor(session->checkHealth());
        session->clearActivity();
        ActivityScreenState state;
        state.setSession(session.get());
        state.setFilterName(QStringLiteral("alerts"));
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0.5")));
        // Asks for a health check from the screen; its alert reaches the feed asynchronously, so
        // the count is polled.
        state.checkNow();
        QTRY_COMPARE(state.feed()->count(), 1);
        const QModelIndex row = state.feed()->index(0, 0);
        QCOMPARE(row.data(ActivityModel::TitleRole).toString(),
                 QStringLiteral("Disk fragmentation is 50%"));
        QCOMPARE(row.data(ActivityFeed::ToneRole).toInt(), int(Tone::Warning));
        QCOMPARE(row.data(ActivityFeed::IconRole).toString(), QStringLiteral("warning_amber"));
        QCOMPARE(state.alertsLabel(), QStringLiteral("Alerts (1)"));
        // Unlike a change, a warning from a health check counts as an unread alert.
        QCOMPARE(session->unreadAlerts(), 1);
    }

    // Each row maps a kind and detail to the expected second line, icon and tone. A change with an
    // empty workspace gives an empty second line rather than "workspace " on its own. For the
    // other kinds the detail is shown unchanged.
    void rowsRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("tone");
        QTest::newRow("change names its workspace") << "change"
                                                    << "default"
                                                    << "workspace default"
                                                    << "bolt" << int(Tone::Live);
        QTest::newRow("change without a workspace has one line") << "change"
                                                                 << ""
                                                                 << ""
                                                                 << "bolt" << int(Tone::Live);
        QTest::newRow("danger gives advice") << "danger"
                                             << "Run a check."
                                             << "Run a check."
                                             << "error_outline" << int(Tone::Error);
        QTest::newRow("warning") << "warning"
                                 << "x"
                                 << "x"
                                 << "warning_amber" << int(Tone::Warning);
        QTest::newRow("info") << "info"
                              << ""
                              << ""
                              << "shield" << int(Tone::Accent);
    }
    // Only static helpers are exercised here, so no server or session is needed.
    void rowsRead() {
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        QFETCH(QString, secondLine);
        QFETCH(QString, icon);
        QFETCH(int, tone);
        // The title is fixed because only the second line, icon and tone are compared.
        const ActivityItem item = ActivityItem::make(kind, "title", detail);
        QCOMPARE(ActivityFeed::secondLineOf(item), secondLine);
        QCOMPARE(ActivityFeed::iconOf(kind), icon);
        QCOMPARE(int(ActivityFeed::toneOf(kind)), tone);
    }

    // Times are written as hours, minutes and seconds, two digits each; 9:05:07 must read
    // "09:05:07", with no leading digit dropped.
    void timeOfDayIsZeroPadded() {
        const QDateTime morning(QDate(2024, 3, 1), QTime(9, 5, 7), Qt::LocalTime);
        QCOMPARE(ActivityFeed::timeTextOf(morning), QStringLiteral("09:05:07"));
        const QDateTime evening(QDate(2024, 3, 1), QTime(23, 59, 0), Qt::LocalTime);
        QCOMPARE(ActivityFeed::timeTextOf(evening), QStringLiteral("23:59:00"));
    }
};

// The state classes need no widgets, so a core application is enough. The moc include is needed
// because the Q_OBJECT test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ActivityScreenTest)
#include "activity_screen_test.moc"
