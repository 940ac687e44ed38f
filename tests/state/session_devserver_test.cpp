// The session and its checks against the development server, in process:
// loading per role, switching workspaces, changes pushed by a second client,
// every alert raised through the server's debug commands, the security check
// and a lost connection.

#include "devserver/dev_server.h"
#include "session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// A development server on a free port, with its debug commands on.
struct Live {
    // Owned by Live, so the server is destroyed with it at the end of each test.
    std::unique_ptr<DevServer> server;

    explicit Live(DevServer::Options options = {}) {
        // The caller's options are taken by value, and these two settings are always overridden.
        // Port 0 lets the system pick a free port, which port() then reports.
        options.port = 0;
        options.debugCommands = true;
        server = std::make_unique<DevServer>(options);
        // qFatal stops the whole test program, not only the current test.
        if (!server->listen())
            qFatal("the development server did not start: %s", qPrintable(server->errorString()));
    }

    // Signs in; an empty password with "vesk" is the built-in administrator
    // of this computer.
    Outcome<std::unique_ptr<VeskClient>> tryConnect(const QString &user, const QString &password) {
        return outcomeOf(VeskClient::connect(QStringLiteral("127.0.0.1"), server->port(), user,
                                             password, false, std::nullopt, {}));
    }

    std::unique_ptr<VeskClient> connect(const QString &user = QStringLiteral("vesk"),
                                        const QString &password = {}) {
        auto outcome = tryConnect(user, password);
        // Stops the program both when there is no value and when the value holds a null client.
        if (!outcome.value || !*outcome.value)
            qFatal("cannot sign in as %s: %s", qPrintable(user), qPrintable(outcome.failure));
        return std::move(*outcome.value);
    }

    std::unique_ptr<Session> session(const QString &user = QStringLiteral("vesk"),
                                     const QString &password = {},
                                     SessionTimings timings = quietTimings()) {
        // Fails at once if the load fails. It then waits until the client has no requests waiting,
        // so replies to the check that the load started cannot add activity later in a test, after
        // clearActivity.
        auto session = std::make_unique<Session>(
            connect(user, password), QStringLiteral("127.0.0.1"), server->port(), timings);
        const QString failure = failureOf(session->load());
        if (!failure.isEmpty())
            qFatal("the session did not load: %s", qPrintable(failure));
        // Let the check that the first load starts finish.
        if (!waitUntil([&] { return session->client()->pendingCount() == 0; }))
            qFatal("the first check never finished");
        return session;
    }

    // The password "wrong" must be refused; each refusal adds to the server's failed-login count
    // that later checks read.
    void failLogin(const QString &user) {
        if (tryConnect(user, QStringLiteral("wrong")).failure.isEmpty())
            qFatal("a wrong password was accepted");
    }
};

// The activity list holds the newest item first. Prepending reverses that, so the alert titles
// come out oldest first, and non-alert items such as changes are skipped.
QStringList alertTitles(const Session &session) {
    QStringList titles;
    for (const ActivityItem &item : session.activity())
        if (item.isAlert())
            titles.prepend(item.title);
    return titles;
}

// Runs a command that must succeed.
void must(Session &session, const QString &command) {
    const QString failure = failureOf(session.run(command));
    if (!failure.isEmpty())
        qFatal("%s failed: %s", qPrintable(command), qPrintable(failure));
}

// An empty result means the check itself succeeded; it says nothing about whether alerts were
// raised.
QString check(Session &session) {
    return failureOf(session.checkHealth());
}

// Title of the alert raised while the built-in administrator has no password.
const QString openAdmin = QStringLiteral("The \"vesk\" administrator has no password");

} // namespace

class SessionDevServerTest : public QObject {
    Q_OBJECT
private slots:
    void loadsEachRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("access"); // granted on "default"; "" for none
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("canCompact");
        QTest::addColumn<QStringList>("workspaces");
        // An admin gets no grant but sees both workspaces with write access, and can compact.
        QTest::newRow("admin") << "admin"
                               << ""
                               << "default" << true << true
                               << QStringList{"default/write", "sales/write"};
        QTest::newRow("editor") << "editor"
                                << "write"
                                << "default" << true << false << QStringList{"default/write"};
        QTest::newRow("viewer") << "viewer"
                                << "read"
                                << "default" << false << false << QStringList{"default/read"};
        // With no grant and no default workspace, the editor loads with an empty workspace, no
        // write access and no workspaces.
        QTest::newRow("editor without a workspace") << "editor"
                                                    << ""
                                                    << "" << false << false << QStringList{};
    }
    void loadsEachRole() {
        QFETCH(QString, role);
        QFETCH(QString, access);
        DevServer::Options options;
        // Requiring authentication makes the account's password count, and it is what
        // authRequired() is expected to report.
        options.authRequired = true;
        Live live(options);
        live.server->createWorkspace(QStringLiteral("sales"));
        live.server->addAccount(QStringLiteral("ann"), QStringLiteral("pw"), role);
        // Only rows with an access level grant it on "default" and make "default" the account's
        // default workspace.
        if (!access.isEmpty()) {
            live.server->grantAccess(QStringLiteral("ann"), QStringLiteral("default"), access);
            live.server->setDefaultWorkspace(QStringLiteral("ann"), QStringLiteral("default"));
        }
        auto session = live.session(QStringLiteral("ann"), QStringLiteral("pw"));
        QCOMPARE(session->user(), QStringLiteral("ann"));
        QCOMPARE(session->role(), role);
        QTEST(session->workspace(), "workspace");
        QTEST(session->canWrite(), "canWrite");
        QTEST(session->canCompact(), "canCompact");
        QVERIFY(session->authRequired());
        QVERIFY(!session->replica());
        QCOMPARE(session->version(), QStringLiteral("2.1.0"));
        QVERIFY(session->isV2());
        QCOMPARE(session->isAdmin(), role == QStringLiteral("admin"));
        QStringList workspaces;
        for (const WorkspaceInfo &w : session->workspaces())
            workspaces << w.name + u'/' + w.access;
        QTEST(workspaces, "workspaces");
        QCOMPARE(session->address(), QStringLiteral("127.0.0.1:%1").arg(live.server->port()));
        QVERIFY(session->banner().contains(QStringLiteral("2.1.0")));
        QVERIFY(session->healthTimerActive());
    }

    void workspaceSwitchRefusedThenAccepted() {
        Live live;
        live.server->createWorkspace(QStringLiteral("sales"));
        auto session = live.session();
        const QString before = describe(*session);
        // A refused switch must give readable text without an "Error: " prefix and leave every
        // field that describe() shows unchanged.
        const QString refusal = failureOf(session->switchWorkspace(QStringLiteral("nowhere")));
        QVERIFY(!refusal.isEmpty());
        QVERIFY(!refusal.startsWith(QStringLiteral("Error: ")));
        QCOMPARE(describe(*session), before);

        QCOMPARE(failureOf(session->switchWorkspace(QStringLiteral("sales"))), QString());
        QCOMPARE(session->workspace(), QStringLiteral("sales"));
        QCOMPARE(session->revision(), 1);

        // The subscription follows: changes in sales arrive, as "sales".
        session->clearActivity();
        // A second client switches to "sales" and writes a key there; the session's subscription
        // must deliver that change with "sales" as its detail.
        auto other = live.connect();
        QCOMPARE(outcomeOf(other->exec(QStringLiteral("workspace switch \"sales\""))).failure,
                 QString());
        QCOMPARE(outcomeOf<bj::object>(
                     other->api(bj::object{
                         {"op", "put"}, {"key", "k"}, {"type", "string"}, {"value", "v"}}))
                     .failure,
                 QString());
        // Pushed changes arrive asynchronously, so the test polls for them.
        QVERIFY(waitUntil([&] { return session->activity().size() == 1; }));
        QCOMPARE(session->activity().first().detail, QStringLiteral("sales"));
    }

    void changesOfASecondClientAreDebouncedIntoOneTouch() {
        Live live;
        auto session =
            live.session(QStringLiteral("vesk"), {},
                         SessionTimings{std::chrono::hours(1), std::chrono::milliseconds(400)});
        // Only changes from here on (the first check reported the open
        // administrator).
        session->clearActivity();
        QSignalSpy changed(session.get(), &Session::changed);
        auto writer = live.connect();
        // All six requests start before any is awaited, so they reach the server close together,
        // inside the debounce window.
        std::vector<QCoro::Task<bj::object>> writes;
        for (int i = 0; i < 6; ++i)
            writes.push_back(writer->api(bj::object{{"op", "put"},
                                                    {"key", "order:" + std::to_string(i)},
                                                    {"type", "string"},
                                                    {"value", "paid"}}));
        for (auto &write : writes)
            QCOMPARE(outcomeOf(std::move(write)).failure, QString());
        QVERIFY(waitUntil([&] { return session->activity().size() == 6; }));
        // Each write adds its own activity item, but the revision goes up only once, to 1.
        QVERIFY(waitUntil([&] { return session->revision() == 1; }));
        QCOMPARE(session->activity().size(), qsizetype(6));
        for (const ActivityItem &item : session->activity()) {
            QCOMPARE(item.kind, QStringLiteral("change"));
            QCOMPARE(item.detail, QStringLiteral("default"));
        }
        // The last write, order:5, is the newest item and so comes first.
        QVERIFY(session->activity().first().title.contains(QStringLiteral("order:5")));
        QCOMPARE(session->lastEvent(), std::optional(session->activity().first().title));
        QCOMPARE(session->unreadAlerts(), 0);
        // One notice per change and one for the touch.
        QCOMPARE(changed.size(), 7);
    }

    void storageAndReplicationAlertsOncePerEpisode() {
        Live live;
        auto session = live.session();
        // The built-in administrator has no password here: the first check
        // said so.
        QCOMPARE(alertTitles(*session), QStringList{openAdmin});
        session->clearActivity();

        // Four conditions are set, and the next check must raise one alert for each, in this
        // order.
        must(*session, QStringLiteral("debug fragmentation 0.35"));
        must(*session, QStringLiteral("debug checksum-errors 2"));
        must(*session, QStringLiteral("debug replication-lag 1500"));
        must(*session, QStringLiteral("debug compact-error disk full"));
        QCOMPARE(check(*session), QString());
        const QStringList raised{"Disk fragmentation is 35%", "2 damaged record(s) detected",
                                 "A replica is 1500 operations behind",
                                 "Automatic compaction failed"};
        QCOMPARE(alertTitles(*session), raised);
        // The oldest alert, fragmentation, carries the advice to compact; the newest, the
        // compaction failure, carries the server's error text.
        QCOMPARE(session->activity().last().detail,
                 QStringLiteral("Compact the workspace \"default\" to reclaim space (Server "
                                "screen)."));
        QCOMPARE(session->activity().first().detail, QStringLiteral("disk full"));

        // Still true: nothing new.
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session), raised);
        // Four unread alerts, because the open-administrator alert was cleared with the activity.
        QCOMPARE(session->unreadAlerts(), 4);

        // Over, then back: raised again.
        must(*session, QStringLiteral("debug fragmentation 0.1"));
        must(*session, QStringLiteral("debug replication-lag 0"));
        must(*session, QStringLiteral("debug compact-error clear"));
        QCOMPARE(check(*session), QString());
        must(*session, QStringLiteral("debug fragmentation 0.4"));
        // Going from 2 to 5 damaged records reports only the new ones: 5 - 2 = 3.
        must(*session, QStringLiteral("debug checksum-errors 5"));
        must(*session, QStringLiteral("debug replication-lag 1001"));
        QCOMPARE(check(*session), QString());
        // mid(4) skips the four alerts of the first round.
        QCOMPARE(alertTitles(*session).mid(4),
                 (QStringList{"Disk fragmentation is 40%", "3 damaged record(s) detected",
                              "A replica is 1001 operations behind"}));
    }

    void replicationLinkAlert() {
        DevServer::Options options;
        // Makes the server a replica of this master, so link state matters; a healthy link raises
        // nothing.
        options.replicaOf = QStringLiteral("db1:2911");
        Live live(options);
        auto session = live.session();
        session->clearActivity();
        QCOMPARE(check(*session), QString());
        QVERIFY(alertTitles(*session).isEmpty());

        must(*session, QStringLiteral("debug link down"));
        QCOMPARE(check(*session), QString());
        // A second check while the link is still down must not raise the alert again.
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session), QStringList{"Replication link is down"});
        QCOMPARE(session->activity().first().detail,
                 QStringLiteral("Master db1:2911: down (connection refused)"));

        // Up and then down again is a new episode, so it raises a second alert.
        must(*session, QStringLiteral("debug link up"));
        QCOMPARE(check(*session), QString());
        must(*session, QStringLiteral("debug link down"));
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session).size(), 2);
    }

    void aMasterNeverRaisesTheLinkAlert() {
        Live live;
        auto session = live.session();
        // The same "link down" on a server that is no replica must raise no link alert.
        must(*session, QStringLiteral("debug link down"));
        QCOMPARE(check(*session), QString());
        QVERIFY(!alertTitles(*session).contains(QStringLiteral("Replication link is down")));
    }

    void openAdministratorFollowsThePassword() {
        Live live;
        auto session = live.session();
        QCOMPARE(alertTitles(*session), QStringList{openAdmin});
        // The open-administrator alert has the kind "info".
        QCOMPARE(session->activity().first().kind, QStringLiteral("info"));
        QCOMPARE(check(*session), QString());
        // Adding an account with an existing name sets that account's password, which ends the
        // episode; clearing the password on the next call starts a new one.
        live.server->addAccount(QStringLiteral("vesk"), QStringLiteral("secret"),
                                QStringLiteral("admin"));
        QCOMPARE(check(*session), QString());
        live.server->addAccount(QStringLiteral("vesk"), QString(), QStringLiteral("admin"));
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session), (QStringList{openAdmin, openAdmin}));
    }

    void failedLoginsCountFromTheFirstCheck() {
        Live live;
        live.server->addAccount(QStringLiteral("root"), QStringLiteral("pw"),
                                QStringLiteral("admin"));
        live.server->addAccount(QStringLiteral("vesk"), QStringLiteral("secret"),
                                QStringLiteral("admin"));
        // Two failures before the session exists: the first check reports 2 but raises no alert
        // for them.
        live.failLogin(QStringLiteral("mallory"));
        live.failLogin(QStringLiteral("root"));
        auto session = live.session(QStringLiteral("root"), QStringLiteral("pw"));
        QCOMPARE(session->failedLogins(), std::optional<int>(2));
        QVERIFY(alertTitles(*session).isEmpty());

        // Three more failures give a count of 5; the alert reports only the 3 since the first
        // check.
        for (int i = 0; i < 3; ++i)
            live.failLogin(QStringLiteral("mallory"));
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session), QStringList{"3 failed login attempt(s)"});
        const QString detail = session->activity().first().detail;
        QVERIFY2(detail.startsWith(u'[') && detail.contains(QStringLiteral("mallory")),
                 qPrintable(detail));
        QCOMPARE(session->activity().first().kind, QStringLiteral("danger"));

        // No new failures, so no second alert.
        QCOMPARE(check(*session), QString());
        QCOMPARE(alertTitles(*session).size(), 1);
    }

    void anEditorGetsNoSecurityAlerts() {
        Live live;
        live.server->addAccount(QStringLiteral("ed"), QStringLiteral("pw"),
                                QStringLiteral("editor"));
        live.server->grantAccess(QStringLiteral("ed"), QStringLiteral("default"),
                                 QStringLiteral("write"));
        live.server->setDefaultWorkspace(QStringLiteral("ed"), QStringLiteral("default"));
        live.failLogin(QStringLiteral("mallory"));
        auto session = live.session(QStringLiteral("ed"), QStringLiteral("pw"));
        // Failed logins and the open administrator are both present, yet an editor's session must
        // get neither alert nor any failed-login count.
        live.failLogin(QStringLiteral("mallory"));
        QCOMPARE(check(*session), QString());
        // The built-in administrator still has no password, and logins failed.
        QVERIFY(alertTitles(*session).isEmpty());
        QVERIFY(!session->failedLogins());
    }

    void theTimerRaisesAlertsByItself() {
        Live live;
        // A 30 ms tick lets the timer's own check raise the alert without an explicit call.
        auto session = live.session(
            QStringLiteral("vesk"), {},
            SessionTimings{std::chrono::milliseconds(30), std::chrono::milliseconds(50)});
        must(*session, QStringLiteral("debug checksum-errors 7"));
        QVERIFY(waitUntil([&] {
            return alertTitles(*session).contains(QStringLiteral("7 damaged record(s) detected"));
        }));
        // dispose must stop the health timer.
        session->dispose();
        QVERIFY(!session->healthTimerActive());
    }

    void aLostConnectionMakesLaterChecksFailSilently() {
        Live live;
        auto session = live.session();
        must(*session, QStringLiteral("debug checksum-errors 3"));
        QSignalSpy closed(session->client(), &VeskClient::closed);
        (void)outcomeOf(session->client()->exec(QStringLiteral("debug drop")));
        QVERIFY(closed.size() == 1 || closed.wait());
        const qsizetype before = session->activity().size();
        QSignalSpy changed(session.get(), &Session::changed);
        // With the connection gone, health checks report success but add no activity and send no
        // changed signal.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(check(*session), QString());
        QCOMPARE(session->activity().size(), before);
        QCOMPARE(changed.size(), 0);
        // Security checks and loads, unlike health checks, report "Not connected."
        QCOMPARE(failureOf(session->checkSecurity()), QStringLiteral("Not connected."));
        QCOMPARE(failureOf(session->load()), QStringLiteral("Not connected."));
    }
};

QTEST_GUILESS_MAIN(SessionDevServerTest)
#include "session_devserver_test.moc"
