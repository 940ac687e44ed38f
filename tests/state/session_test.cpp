// The session against a fake server: what load takes from the replies, what
// it refuses, the getters, text commands, workspace switching, the change
// feed and its debounce, the activity list, and dispose.

#include "session_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

// A whoami reply for an editor named ann in the sales workspace on a 1.x server. Tests load it
// first so there is a known account to compare against when a later reply is refused or a switch
// is tried.
const QByteArray annInSales = R"({"user":"ann","role":"editor","workspace":"sales",
    "can_write":true,"version":"1.3"})";
// A list with just the writable sales workspace, loaded first as the list that a refused reply
// must leave untouched.
const QByteArray salesList = R"({"workspaces":[{"name":"sales","access":"write"}]})";

} // namespace

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    // Before any load the session already knows host, port and the defaults: role viewer,
    // workspace default, no TLS or fingerprint. The health timer stays off until a load succeeds.
    void constructionTakesTheConnectionFacts() {
        FakeSession f;
        QCOMPARE(f.session->host(), QStringLiteral("localhost"));
        QCOMPARE(f.session->address(), QStringLiteral("localhost:2911"));
        QCOMPARE(f.session->role(), QStringLiteral("viewer"));
        QCOMPARE(f.session->workspace(), QStringLiteral("default"));
        QVERIFY(!f.session->tls());
        QVERIFY(!f.session->fingerprint());
        QVERIFY(!f.session->healthTimerActive());
    }

    // Each row gives a whoami reply, the expected start of describe(), and whether the session
    // subscribes. Subscribing follows inWorkspace, so a row whose workspace ends up empty expects
    // no subscription.
    void loadReadsTheAccount_data() {
        QTest::addColumn<QByteArray>("whoami");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("subscribes");
        QTest::newRow("every member")
            << QByteArray(R"({"user":"ann","role":"editor","workspace":"sales","can_write":true,
                "can_compact":false,"replica":true,"auth_required":true,"version":"2.1.0"})")
            << "user=ann role=editor workspace=sales canWrite=true compact=false replica=true "
               "auth=true version=2.1.0"
            << true;
        // With every member absent, the workspace falls back to default, so the session still
        // counts as in a workspace and subscribes. "compact=none" stands for an absent
        // can_compact.
        QTest::newRow("absent members take their defaults")
            << QByteArray("{}")
            << "user= role=viewer workspace=default canWrite=false compact=none replica=false "
               "auth=false version="
            << true;
        // Unlike an absent workspace, a null one gives no workspace at all, so no subscription is
        // sent.
        QTest::newRow("null members count as absent, a null workspace is none")
            << QByteArray(R"({"user":null,"role":null,"workspace":null,"can_write":null,
                "can_compact":null,"replica":null,"auth_required":null,"version":null})")
            << "user= role=viewer workspace= canWrite=false compact=none replica=false "
               "auth=false version="
            << false;
        // An empty workspace string is handled like null, while the other members of the same
        // reply, here can_compact, are still read.
        QTest::newRow("an empty workspace is none")
            << QByteArray(R"({"workspace":"","can_compact":true})")
            << "user= role=viewer workspace= canWrite=false compact=true replica=false auth=false "
               "version="
            << false;
    }
    void loadReadsTheAccount() {
        QFETCH(QByteArray, whoami);
        QFETCH(QString, expected);
        QFETCH(bool, subscribes);
        FakeSession f;
        f.server.answer("whoami", whoami);
        QSignalSpy changed(f.session.get(), &Session::changed);
        QCOMPARE(f.load(), QString());
        // The trailing space makes the match exact for the last field: a row expecting "version="
        // fails if the session read any version, since "version=2.1.0 " does not start with
        // "version= ".
        QVERIFY(describe(*f.session).startsWith(expected + u' '));
        // The subscription is sent exactly once when the account is in a workspace, and never
        // otherwise.
        QCOMPARE(f.server.count("exec: subscribe *"), subscribes ? 1 : 0);
        QCOMPARE(f.session->inWorkspace(), subscribes);
        // At least one rather than exactly one, because a load may signal more than once.
        QVERIFY(changed.size() >= 1);
        // whoami first, then the list, then the subscription, then the check.
        QCOMPARE(f.server.log().mid(0, 2), QStringList({"whoami", "workspaces"}));
        // The timer runs after any successful load, including rows that never subscribed.
        QVERIFY(f.session->healthTimerActive());
    }

    // Absent or null access reads as "read", and absent or null project reads as no project, as
    // the expected list below spells out.
    void loadReadsTheWorkspaceList() {
        FakeSession f;
        f.server.answer("workspaces", R"({"workspaces":[
            {"name":"sales","access":"write","project":"shop","path":"/data/sales"},
            {"name":"archive"},
            {"name":"u_ann","access":null,"project":null}]})");
        QCOMPARE(f.load(), QString());
        // Each entry is written as name, access, project.
        const QList<WorkspaceInfo> expected{{"sales", "write", QStringLiteral("shop")},
                                            {"archive", "read", std::nullopt},
                                            {"u_ann", "read", std::nullopt}};
        QCOMPARE(f.session->workspaces(), expected);

        // The same list is exposed to views as the "workspaces" property, a WorkspaceList model
        // whose roles are checked here.
        auto *forViews = f.session->property("workspaces").value<WorkspaceList *>();
        QVERIFY(forViews);
        QCOMPARE(forViews->count(), 3);
        const QModelIndex sales = forViews->index(0);
        QCOMPARE(sales.data(WorkspaceList::NameRole).toString(), QStringLiteral("sales"));
        QCOMPARE(sales.data(WorkspaceList::ProjectRole).toString(), QStringLiteral("shop"));
        // Access "write" gives CanWriteRole true.
        QVERIFY(sales.data(WorkspaceList::CanWriteRole).toBool());
        // The archive entry has no project, so HasProjectRole is false.
        QVERIFY(!forViews->index(1).data(WorkspaceList::HasProjectRole).toBool());
    }

    void absentOrNullWorkspaceListIsEmpty_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("absent") << QByteArray("{}");
        QTest::newRow("null") << QByteArray(R"({"workspaces":null})");
        QTest::newRow("empty") << QByteArray(R"({"workspaces":[]})");
    }
    // A non-empty list is loaded first, so an empty result proves the second load replaced the
    // list rather than leaving an untouched default.
    void absentOrNullWorkspaceListIsEmpty() {
        QFETCH(QByteArray, reply);
        FakeSession f;
        f.server.answer("workspaces", salesList);
        QCOMPARE(f.load(), QString());
        f.server.answer("workspaces", reply);
        QCOMPARE(f.load(), QString());
        QVERIFY(f.session->workspaces().isEmpty());
    }

    // A reply of the wrong shape is refused whole. A bad whoami changes no
    // field; a good whoami followed by a bad workspace list leaves the
    // account as the whoami read it (it is what the server says now) and the
    // workspace list as it was.
    void wrongShapeRepliesChangeNothing_data() {
        QTest::addColumn<QByteArray>("whoami");
        QTest::addColumn<QByteArray>("workspaces");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accountRead");
        // Each row breaks only one of the two replies and keeps the other good, so the failure can
        // only come from the broken one.
        const QByteArray goodWhoami = R"({"user":"bob","role":"admin","workspace":"other"})";
        const QByteArray goodList = R"({"workspaces":[{"name":"other"}]})";
        // A broken whoami means nothing is read, so these rows expect the whole account unchanged.
        auto whoamiRow = [&](const char *name, const char *reply, const char *message) {
            QTest::newRow(name) << QByteArray(reply) << goodList << QString::fromUtf8(message)
                                << false;
        };
        // A broken list comes after a good whoami, so these rows expect the account to show bob,
        // admin, other.
        auto listRow = [&](const char *name, const char *reply, const char *message) {
            QTest::newRow(name) << goodWhoami << QByteArray(reply) << QString::fromUtf8(message)
                                << true;
        };
        whoamiRow("user is a number", R"({"user":5,"role":"admin"})",
                  R"(The server's whoami reply has a "user" that is not text.)");
        whoamiRow("role is a list", R"({"user":"bob","role":["admin"]})",
                  R"(The server's whoami reply has a "role" that is not text.)");
        whoamiRow("workspace is a flag", R"({"user":"bob","workspace":true})",
                  R"(The server's whoami reply has a "workspace" that is not text.)");
        whoamiRow("can_write is text", R"({"user":"bob","can_write":"yes"})",
                  R"(The server's whoami reply has a "can_write" that is not true or false.)");
        whoamiRow("can_compact is a number", R"({"user":"bob","can_compact":1})",
                  R"(The server's whoami reply has a "can_compact" that is not true or false.)");
        whoamiRow("version is a number", R"({"user":"bob","version":2.1})",
                  R"(The server's whoami reply has a "version" that is not text.)");
        whoamiRow("reply is not an object", R"(["bob"])",
                  "The server's reply is not a JSON object.");
        // For text that does not parse, the parser's own reason is added in parentheses.
        whoamiRow("reply is not JSON", R"({"user":)",
                  "The server's reply is not valid JSON (incomplete JSON).");
        listRow("list is an object", R"({"workspaces":{"name":"other"}})",
                R"(The server's workspaces reply has a "workspaces" that is not a list.)");
        listRow("entry is text", R"({"workspaces":["other"]})",
                "The server's workspaces reply lists a workspace that is not an object.");
        // The first entry is good, yet the whole list is refused: no partial list replaces the old
        // one.
        listRow("entry without a name", R"({"workspaces":[{"name":"other"},{"access":"read"}]})",
                "The server's workspaces reply lists a workspace without a name.");
        listRow("entry with a null name", R"({"workspaces":[{"name":null}]})",
                "The server's workspaces reply lists a workspace without a name.");
        // An empty name is treated the same as a null or absent one.
        listRow("entry with an empty name", R"({"workspaces":[{"name":""}]})",
                "The server's workspaces reply lists a workspace without a name.");
        listRow(
            "name is a number", R"({"workspaces":[{"name":7}]})",
            R"(The server's workspaces reply lists a workspace that has a "name" that is not text.)");
        listRow(
            "access is a flag", R"({"workspaces":[{"name":"other","access":true}]})",
            R"(The server's workspaces reply lists a workspace that has a "access" that is not text.)");
        listRow(
            "project is an object", R"({"workspaces":[{"name":"other","project":{}}]})",
            R"(The server's workspaces reply lists a workspace that has a "project" that is not text.)");
    }
    // The first load sets a known account and list; the second, with the row's replies, must fail
    // with the row's message.
    void wrongShapeRepliesChangeNothing() {
        QFETCH(QByteArray, whoami);
        QFETCH(QByteArray, workspaces);
        QFETCH(QString, message);
        QFETCH(bool, accountRead);
        FakeSession f;
        f.server.answer("whoami", annInSales);
        f.server.answer("workspaces", salesList);
        QCOMPARE(f.load(), QString());
        const QString before = describe(*f.session);
        const QList<WorkspaceInfo> listBefore = f.session->workspaces();

        f.server.answer("whoami", whoami);
        f.server.answer("workspaces", workspaces);
        QSignalSpy changed(f.session.get(), &Session::changed);
        QCOMPARE(f.load(), message);
        // The whoami was good, so its fields are taken even though the list then failed, and one
        // change signal goes out for them. The list stays as it was.
        if (accountRead) {
            QCOMPARE(f.session->user(), QStringLiteral("bob"));
            QCOMPARE(f.session->role(), QStringLiteral("admin"));
            QCOMPARE(f.session->workspace(), QStringLiteral("other"));
            QCOMPARE(f.session->workspaces(), listBefore);
            QCOMPARE(changed.size(), 1);
        } else {
            // A refused whoami leaves every field as before and signals nothing.
            QCOMPARE(describe(*f.session), before);
            QCOMPARE(changed.size(), 0);
        }
        // The subscription count is still the one from the first load in both branches, so a
        // failing load never reaches its subscribe step.
        QCOMPARE(f.server.count("exec: subscribe *"), 1);
    }

    // Status 1 marks the reply as refused. The session passes the server's text on with the
    // "permission denied: " prefix removed, and keeps the old account.
    void refusedWhoamiPassesTheServerTextOn() {
        FakeSession f;
        f.server.answer("whoami", annInSales);
        QCOMPARE(f.load(), QString());
        const QString before = describe(*f.session);
        f.server.answer("whoami", "permission denied: sign in first", 1);
        QCOMPARE(f.load(), QStringLiteral("sign in first"));
        QCOMPARE(describe(*f.session), before);
    }

    // With the first load failing, no health timer starts and no stats request is sent.
    void aFailedFirstLoadStartsNoHealthCheck() {
        FakeSession f;
        f.server.answer("whoami", R"({"user":1})");
        QVERIFY(!f.load().isEmpty());
        QVERIFY(!f.session->healthTimerActive());
        QCOMPARE(f.server.count("stats"), 0);
    }

    // Each row fixes version, role, workspace and an optional can_compact, then the three derived
    // answers for a user named ann.
    void getters_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace");    // "<none>" for a null workspace
        QTest::addColumn<int>("canCompactMember"); // -1 absent
        QTest::addColumn<bool>("isV2");
        QTest::addColumn<bool>("inOwnWorkspace");
        QTest::addColumn<bool>("canCompact");

        // The major version decides isV2.
        QTest::newRow("2.4.1 is v2") << "2.4.1"
                                     << "editor"
                                     << "u_ann" << -1 << true << false << false;
        // "10.0" counts as v2, so the major part is compared as a number, not by its first
        // character.
        QTest::newRow("10.0 is v2") << "10.0"
                                    << "editor"
                                    << "sales" << -1 << true << false << false;
        QTest::newRow("2 alone is v2") << "2"
                                       << "editor"
                                       << "sales" << -1 << true << false << false;
        // A leading zero still reads as major 2.
        QTest::newRow("02.0 is v2") << "02.0"
                                    << "editor"
                                    << "sales" << -1 << true << false << false;
        // A major far too large for any integer type still counts as v2 rather than failing to
        // parse.
        QTest::newRow("a huge major is v2") << "123456789012345678901234567890.1"
                                            << "editor"
                                            << "sales" << -1 << true << false << false;
        QTest::newRow("1.9 is not v2") << "1.9"
                                       << "editor"
                                       << "sales" << -1 << false << false << false;
        QTest::newRow("empty version is not v2") << ""
                                                 << "editor"
                                                 << "sales" << -1 << false << false << false;
        // The version must begin with a digit.
        QTest::newRow("letters first is not v2") << "v2.0"
                                                 << "editor"
                                                 << "sales" << -1 << false << false << false;
        // A sign in front of the major is not accepted.
        QTest::newRow("signed major is not v2") << "+2.0"
                                                << "editor"
                                                << "sales" << -1 << false << false << false;
        QTest::newRow("0.9 is not v2") << "0.9"
                                       << "editor"
                                       << "sales" << -1 << false << false << false;

        // Compaction for an editor named ann on a 1.x server.
        QTest::newRow("editor in own workspace") << "1.3"
                                                 << "editor"
                                                 << "u_ann" << -1 << false << true << true;
        // An editor in someone else's workspace may not compact.
        QTest::newRow("editor elsewhere") << "1.3"
                                          << "editor"
                                          << "sales" << -1 << false << false << false;
        // An explicit can_compact false wins over being in one's own workspace.
        QTest::newRow("server says no in own workspace") << "1.3"
                                                         << "editor"
                                                         << "u_ann" << 0 << false << true << false;
        // An explicit can_compact true wins over the role and the workspace.
        QTest::newRow("server says yes elsewhere") << "1.3"
                                                   << "editor"
                                                   << "sales" << 1 << false << false << true;
        // This holds even for a viewer.
        QTest::newRow("server says yes for a viewer") << "1.3"
                                                      << "viewer"
                                                      << "sales" << 1 << false << false << true;
        // Without a can_compact member an admin may compact in any workspace.
        QTest::newRow("admin anywhere") << "1.3"
                                        << "admin"
                                        << "sales" << -1 << false << false << true;
        // A viewer may not compact, not even in its own workspace.
        QTest::newRow("viewer in own workspace") << "1.3"
                                                 << "viewer"
                                                 << "u_ann" << -1 << false << true << false;
        // A role other than admin or viewer is treated like editor: allowed only at home.
        QTest::newRow("unknown role follows own workspace")
            << "1.3"
            << "auditor"
            << "u_ann" << -1 << false << true << true;
        // On a v2 server the workspace u_ann does not count as ann's own.
        QTest::newRow("v2 editor in u_ann is not at home")
            << "2.0"
            << "editor"
            << "u_ann" << -1 << true << false << false;
        // With no workspace nobody may compact, not even an admin.
        QTest::newRow("no workspace, admin") << "1.3"
                                             << "admin"
                                             << "<none>" << -1 << false << false << false;
        // With no workspace, not even can_compact true allows it.
        QTest::newRow("no workspace, server says yes") << "1.3"
                                                       << "editor"
                                                       << "<none>" << 1 << false << false << false;
    }
    void getters() {
        QFETCH(QString, version);
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        QFETCH(int, canCompactMember);
        json::bj::object whoami{{"user", "ann"},
                                {"role", json::fromQString(role)},
                                {"version", json::fromQString(version)}};
        if (workspace == QStringLiteral("<none>"))
            whoami["workspace"] = nullptr;
        else
            whoami["workspace"] = json::fromQString(workspace);
        // -1 leaves can_compact out of the reply altogether.
        if (canCompactMember >= 0)
            whoami["can_compact"] = canCompactMember == 1;
        FakeSession f;
        f.server.answer("whoami", json::encode(whoami));
        QCOMPARE(f.load(), QString());
        // QTEST compares against the named column of the current row.
        QTEST(f.session->isV2(), "isV2");
        QTEST(f.session->inOwnWorkspace(), "inOwnWorkspace");
        QTEST(f.session->canCompact(), "canCompact");
        QCOMPARE(f.session->isAdmin(), role == QStringLiteral("admin"));
        QCOMPARE(f.session->inWorkspace(), workspace != QStringLiteral("<none>"));
        // Views read the same through the properties.
        QTEST(f.session->property("canCompact").toBool(), "canCompact");
        // Views read isV2 through the property as well, and it must agree with the getter.
        QTEST(f.session->property("isV2").toBool(), "isV2");
    }

    void runReturnsCleanRepliesAndRaisesErrorLines_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        // Each line loses its leading type character and the final newline is dropped: "+OK\n:3\n"
        // gives "OK\n3".
        QTest::newRow("ordinary lines") << QByteArray("+OK\n:3\n") << "OK\n3"
                                        << "";
        QTest::newRow("empty reply") << QByteArray() << ""
                                     << "";
        // An error line anywhere makes the run fail, even after a good line. Its "-", "Error: "
        // and "permission denied: " are removed, leaving "not yours".
        QTest::newRow("error line loses its prefixes")
            << QByteArray("+partly\n-Error: permission denied: not yours\n\n") << ""
            << "not yours";
        // Only the first line is stripped of "Error: ". The second line loses only its "-", giving
        // "first\nError: second".
        QTest::newRow("only the first error line is cleaned")
            << QByteArray("-Error: first\n-Error: second") << ""
            << "first\nError: second";
    }
    void runReturnsCleanRepliesAndRaisesErrorLines() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        FakeSession f;
        f.server.answerCommand("set a 1", reply);
        const auto outcome = outcomeOf(f.session->run(QStringLiteral("set a 1")));
        QCOMPARE(outcome.failure, failure);
        // The reply text is read only when the run did not fail.
        if (failure.isEmpty())
            QCOMPARE(outcome.value->text(), text);
    }

    // A switch the server refuses fails with its cleaned text, changes no field, signals nothing
    // and does not reload: whoami is still asked only once.
    void refusedWorkspaceSwitchChangesNothing() {
        FakeSession f;
        f.server.answer("whoami", annInSales);
        f.server.answer("workspaces", salesList);
        QCOMPARE(f.load(), QString());
        const QString before = describe(*f.session);
        f.server.answerCommand(R"(workspace switch "nope")",
                               "-Error: permission denied: no access to nope\n");
        QSignalSpy changed(f.session.get(), &Session::changed);
        QCOMPARE(failureOf(f.session->switchWorkspace(QStringLiteral("nope"))),
                 QStringLiteral("no access to nope"));
        QCOMPARE(describe(*f.session), before);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.server.count("whoami"), 1);
    }

    // The name holds a single quote, so the command quotes it with double quotes. After the server
    // accepts, the session reloads, bumps the revision and subscribes again.
    void acceptedWorkspaceSwitchReloadsAndTouches() {
        FakeSession f;
        f.server.answer("whoami", annInSales);
        QCOMPARE(f.load(), QString());
        const int revision = f.session->revision();
        f.server.answerCommand(R"(workspace switch "it's")", "+OK\n");
        f.server.answer("whoami", R"({"user":"ann","role":"editor","workspace":"it's"})");
        QCOMPARE(failureOf(f.session->switchWorkspace(QStringLiteral("it's"))), QString());
        QVERIFY(f.settled());
        QCOMPARE(f.session->workspace(), QStringLiteral("it's"));
        QCOMPARE(f.session->revision(), revision + 1);
        QCOMPARE(f.server.count("exec: subscribe *"), 2);
        // The second load keeps the one timer and starts no extra check.
        QCOMPARE(f.healthTimerCount(), 1);
        // Only the first load's health check ever asked for stats.
        QCOMPARE(f.server.count("stats"), 1);
    }

    // The server took the switch: whatever the reload then gives, the session
    // names the new workspace and tells the screens to reload.
    void acceptedSwitchWhoseReloadFailsIsInTheNewWorkspace_data() {
        QTest::addColumn<QByteArray>("whoami");
        QTest::addColumn<quint16>("whoamiStatus");
        QTest::addColumn<quint16>("listStatus");
        QTest::addColumn<QString>("message");
        // The reload's whoami is refused with status 1, so the switch fails with "busy".
        QTest::newRow("whoami refused")
            << QByteArray("busy") << quint16(1) << quint16(0) << QStringLiteral("busy");
        // The whoami is read, but the workspace list is refused, so the switch fails with that
        // list's text.
        QTest::newRow("workspace list refused")
            << QByteArray(R"({"user":"ann","role":"editor","workspace":"stock"})") << quint16(0)
            << quint16(1) << QStringLiteral("try later");
    }
    // In the whoami-refused row nothing from the server names "stock", yet the session does. The
    // workspace therefore comes from the switch itself once the server has taken it.
    void acceptedSwitchWhoseReloadFailsIsInTheNewWorkspace() {
        QFETCH(QByteArray, whoami);
        QFETCH(quint16, whoamiStatus);
        QFETCH(quint16, listStatus);
        QFETCH(QString, message);
        FakeSession f;
        f.server.answer("whoami", annInSales);
        f.server.answer("workspaces", salesList);
        QCOMPARE(f.load(), QString());
        const int revision = f.session->revision();
        f.server.answerCommand(R"(workspace switch "stock")", "+OK\n");
        f.server.answer("whoami", whoami, whoamiStatus);
        f.server.answer("workspaces", "try later", listStatus);
        QCOMPARE(failureOf(f.session->switchWorkspace(QStringLiteral("stock"))), message);
        QCOMPARE(f.session->workspace(), QStringLiteral("stock"));
        QCOMPARE(f.session->revision(), revision + 1);
    }

    // The address names the server in the lost-connection notice; a host
    // with a "%" in it (a link-local address with its zone) stays as it is.
    void theAddressTakesTheHostAsItIs() {
        FakeServer server;
        // The surrounding spaces are trimmed, and the port is added after a colon without
        // brackets: " fe80::1%2 " becomes "fe80::1%2:2911".
        Session s(server.connectClient(), QStringLiteral(" fe80::1%2 "), 2911, quietTimings());
        QCOMPARE(s.address(), QStringLiteral("fe80::1%2:2911"));
    }

    void workspaceNamesAreQuoted() {
        FakeSession f;
        // A name holding both quote kinds is refused before anything is sent.
        QCOMPARE(failureOf(f.session->switchWorkspace(QStringLiteral("a\"b'c"))),
                 QStringLiteral("This text cannot contain both \" and ' characters."));
        // A name holding double quotes is wrapped in single quotes. The "-no" reply makes the
        // switch fail with "no".
        f.server.answerCommand(R"(workspace switch 'say "hi"')", "-no\n");
        QCOMPARE(failureOf(f.session->switchWorkspace(QStringLiteral("say \"hi\""))),
                 QStringLiteral("no"));
        // The log holds only the second switch, so the refused name never reached the server.
        QCOMPARE(f.server.log(), QStringList{R"(exec: workspace switch 'say "hi"')"});
    }

    void notificationsReachTheFeedAtOnceAndTouchOncePerBurst() {
        // The one-hour health interval keeps checks out of the way, and the debounce delay is 300
        // ms.
        FakeSession f(SessionTimings{std::chrono::hours(1), std::chrono::milliseconds(300)});
        f.server.answer("whoami", annInSales);
        QCOMPARE(f.load(), QString());
        for (int i = 1; i <= 10; ++i) {
            f.server.push(QStringLiteral("put order:%1").arg(i));
            // Each change must be in the feed before the next push, so the feed grows one item at
            // a time.
            QTRY_COMPARE(f.session->activity().size(), qsizetype(i));
        }
        // Each change is in the feed before any reload was asked for.
        QCOMPARE(f.session->revision(), 0);
        // first() is the newest item, so the feed is ordered newest first.
        const ActivityItem &newest = f.session->activity().first();
        QCOMPARE(newest.kind, QStringLiteral("change"));
        QCOMPARE(newest.title, QStringLiteral("put order:10"));
        // A change item's detail is the workspace the session was in.
        QCOMPARE(newest.detail, QStringLiteral("sales"));
        QVERIFY(!newest.isAlert());
        QCOMPARE(f.session->lastEvent(), std::optional<QString>(QStringLiteral("put order:10")));
        // Changes are not alerts, so nothing is unread.
        QCOMPARE(f.session->unreadAlerts(), 0);

        // One reload after the burst goes quiet, not one per change.
        QTRY_COMPARE(f.session->revision(), 1);
        // No single-shot timer is still pending, so the debounce timer has stopped. Repeating
        // timers may still run.
        for (QTimer *timer : f.session->findChildren<QTimer *>())
            QVERIFY(!timer->isSingleShot() || !timer->isActive());

        // A later change starts a new burst.
        f.server.push(QStringLiteral("del order:1"));
        // The new change gives a second reload, and the feed keeps all eleven items.
        QTRY_COMPARE(f.session->revision(), 2);
        QCOMPARE(f.session->activity().size(), qsizetype(11));
    }

    // Notifications that keep coming closer together than the debounce delay,
    // for much longer than it, still give one reload, after the last of them.
    void aBurstLongerThanTheDelayTouchesOnceAfterItsEnd() {
        using namespace std::chrono_literals;
        // A one-second delay with a push every 100 ms keeps the gaps well below the delay for the
        // whole 1.5 s burst.
        constexpr auto delay = 1000ms;
        FakeSession f(SessionTimings{1h, delay});
        f.server.answer("whoami", annInSales);
        QCOMPARE(f.load(), QString());
        constexpr int burst = 15; // one every 100 ms: 1.5 s in all
        int sent = 0;
        QTimer pusher;
        // A precise timer keeps the gaps near 100 ms, so none of them grows past the delay and
        // ends the burst early.
        pusher.setTimerType(Qt::PreciseTimer);
        pusher.setInterval(delay / 10);
        connect(&pusher, &QTimer::timeout, this, [&] {
            f.server.push(QStringLiteral("put order:%1").arg(++sent));
            // The timer stops itself after the fifteenth push.
            if (sent == burst)
                pusher.stop();
        });
        QList<int> revisionAtEachChange;
        // The revision is recorded once per new feed item, so each change shows what the revision
        // was when it arrived.
        connect(f.session.get(), &Session::changed, this, [&] {
            if (f.session->activity().size() > revisionAtEachChange.size())
                revisionAtEachChange << f.session->revision();
        });
        pusher.start();
        // The generous ten-second limit only guards against a hang; the burst itself takes about
        // 1.5 s.
        QVERIFY(waitUntil([&] { return f.session->activity().size() == burst; }, 10000));
        // No reload while the burst went on.
        QCOMPARE(revisionAtEachChange, QList<int>(burst, 0));
        // Zero reloads had happened right when the last change came in. The one reload comes only
        // after the delay passes with no new change.
        QCOMPARE(f.session->revision(), 0);
        QTRY_COMPARE(f.session->revision(), 1);
        // And nothing else is waiting to reload again.
        for (QTimer *timer : f.session->findChildren<QTimer *>())
            QVERIFY(!timer->isSingleShot() || !timer->isActive());
    }

    void feedKeepsTheNewest300AndCountsAlerts() {
        FakeSession f;
        // The tester checks every insert and removal the feed reports to views while the items
        // come in.
        QAbstractItemModelTester tester(f.session->activityModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(f.session.get(), &Session::changed);
        // Odd numbers are warnings and count as alerts; even numbers are changes.
        for (int i = 1; i <= 301; ++i)
            f.session->record(ActivityItem::make(
                i % 2 ? QStringLiteral("warning") : QStringLiteral("change"), QString::number(i)));
        // Each record signals once, the one that pushes out the oldest item included.
        QCOMPARE(changed.size(), 301);
        QCOMPARE(f.session->activity().size(), qsizetype(300));
        QCOMPARE(f.session->activityModel()->rowCount(), 300);
        QCOMPARE(f.session->activity().first().title, QStringLiteral("301"));
        // Item 1 was dropped to keep 300 items, so the oldest one left is 2.
        QCOMPARE(f.session->activity().last().title, QStringLiteral("2"));
        const QModelIndex top = f.session->activityModel()->index(0);
        QCOMPARE(top.data(ActivityModel::TitleRole).toString(), QStringLiteral("301"));
        QCOMPARE(top.data(ActivityModel::IsAlertRole).toBool(), true);
        // 151 is every odd number from 1 to 301, dropped item 1 included. The count therefore
        // follows alerts as recorded, not the 150 still in the list.
        QCOMPARE(f.session->unreadAlerts(), 151);

        changed.clear();
        f.session->markActivityRead();
        QCOMPARE(f.session->unreadAlerts(), 0);
        f.session->markActivityRead();
        // The first call cleared unread alerts and signalled. The second had nothing to clear and
        // stayed silent.
        QCOMPARE(changed.size(), 1);

        f.session->record(ActivityItem::make(QStringLiteral("danger"), QStringLiteral("x")));
        f.session->clearActivity();
        QCOMPARE(f.session->activity().size(), qsizetype(0));
        QCOMPARE(f.session->unreadAlerts(), 0);
        // Three signals in all: the mark-read, the record, and the clear.
        QCOMPARE(changed.size(), 3);
    }

    void disposeSilencesTheSession() {
        // A 30 ms health interval would fire often, so any timer left running after dispose would
        // show up at once.
        FakeSession f(SessionTimings{std::chrono::milliseconds(30), std::chrono::seconds(30)});
        f.server.answer("whoami", annInSales);
        QCOMPARE(f.load(), QString());
        f.server.push(QStringLiteral("put a"));
        QTRY_COMPARE(f.session->activity().size(), qsizetype(1));

        f.session->dispose();
        // A second dispose is accepted without harm.
        f.session->dispose();
        QVERIFY(f.session->isDisposed());
        QVERIFY(!f.anyTimerActive());

        QSignalSpy changed(f.session.get(), &Session::changed);
        QSignalSpy delivered(f.session->client(), &VeskClient::notification);
        f.server.push(QStringLiteral("put b"));
        // The client still delivers the notification, but the disposed session takes no feed item,
        // reload or signal from it.
        QVERIFY(delivered.wait());
        // Direct touch and record calls are ignored after dispose as well.
        f.session->touch();
        f.session->record(ActivityItem::make(QStringLiteral("danger"), QStringLiteral("late")));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.session->activity().size(), qsizetype(1));
        QCOMPARE(f.session->revision(), 0);
        QVERIFY(!f.anyTimerActive());
    }

    void disconnectClosesTheClient() {
        FakeSession f;
        QSignalSpy closed(f.session->client(), &VeskClient::closed);
        // Disconnecting closes the client with "Disconnected." and succeeds itself. Later commands
        // fail with "Not connected.".
        QCOMPARE(failureOf(f.session->disconnect()), QString());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed[0][0].toString(), QStringLiteral("Disconnected."));
        QCOMPARE(failureOf(f.session->run(QStringLiteral("ping"))),
                 QStringLiteral("Not connected."));
    }

    void destroyingASessionMidLoadIsSafe() {
        FakeSession f;
        // The server holds its replies, so the load stays waiting at whoami.
        f.server.hold();
        auto load = f.session->load();
        QVERIFY(f.server.waitForCount("whoami", 1));
        f.session.reset();
        // The load task outlives the session that started it and still settles, failing with the
        // shutdown message.
        QTRY_VERIFY(load.isReady());
        QCOMPARE(failureOf(std::move(load)), QStringLiteral("Disconnected."));
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "session_test.moc"
