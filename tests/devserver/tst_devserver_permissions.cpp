// Who may do what: roles, grants, workspaces, account commands, the
// authentication switch, replicas and version 1 servers.

#include "devserver_test_helpers.h"

// init gives every test the same setup: a project travel with two workspaces, a workspace sales,
// key k in "default", an editor with write on "default" and read on sales, and a viewer that also
// holds a write grant on "default". A connection without credentials is the built-in
// administrator.
class DevServerPermissions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rolesAndGrants_data();
    void rolesAndGrants();
    void workspacesListOnlyWhatIsReachable();
    void switchingWorkspaces_data();
    void switchingWorkspaces();
    void onlyAdministratorsManageAccounts_data();
    void onlyAdministratorsManageAccounts();
    void accountLifecycle();
    void accountCommandRefusals_data();
    void accountCommandRefusals();
    void grantScopes_data();
    void grantScopes();
    void aDroppedAccountLosesItsConnection();
    void theAuthenticationSwitch();
    void aReplicaIsReadOnly();
    void versionOneServers();

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DevServerRawClient> m_admin;
};

void DevServerPermissions::init() {
    m_server = startDevServer();
    m_admin = connectClient(*m_server);
    m_admin->exec("project create travel");
    m_admin->exec("workspace create travel.flights");
    m_admin->exec("workspace create travel.hotels");
    m_admin->exec("workspace create sales");
    m_admin->exec("put k 1");
    m_server->addAccount("ann", "ann-pw", "editor");
    m_server->addAccount("bob", "bob-pw", "viewer");
    m_server->grantAccess("ann", "default", "write");
    m_server->grantAccess("ann", "sales", "read");
    m_server->grantAccess("bob", "default", "write"); // a viewer still only reads
    m_server->setDefaultWorkspace("ann", "default");
    m_server->setDefaultWorkspace("bob", "default");
}

void DevServerPermissions::cleanup() {
    m_admin.reset();
    m_server.reset();
}

// Each row gives the account, the workspace to switch to, the expected error text of a get and of
// a put (empty for none), and whoami's can_write.
void DevServerPermissions::rolesAndGrants_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("getError");
    QTest::addColumn<QString>("putError");
    QTest::addColumn<bool>("canWrite");
    // The administrator row connects without credentials and writes even in sales, where it holds
    // no grant.
    QTest::newRow("administrator") << "vesk"
                                   << "sales"
                                   << ""
                                   << "" << true;
    QTest::newRow("editor with a write grant") << "ann"
                                               << "default"
                                               << ""
                                               << "" << true;
    // A read grant lets an editor read sales but refuses its writes.
    QTest::newRow("editor with a read grant")
        << "ann"
        << "sales"
        << ""
        << R"(permission denied: you have read-only access to the workspace "sales")" << false;
    // The viewer role caps the write grant at read-only.
    QTest::newRow("viewer with a write grant")
        << "bob"
        << "default"
        << ""
        << "permission denied: the viewer role is read-only" << false;
}

void DevServerPermissions::rolesAndGrants() {
    QFETCH(QString, user);
    QFETCH(QString, workspace);
    QFETCH(QString, getError);
    QFETCH(QString, putError);
    QFETCH(bool, canWrite);
    // Every password other than the administrator's is the account name followed by "-pw".
    auto client =
        user == "vesk" ? connectClient(*m_server) : connectClient(*m_server, user, user + "-pw");
    QCOMPARE(client->exec("workspace switch " + workspace),
             QStringList{"+now in the workspace \"" + workspace + "\""});
    // Every row may read, so getError is empty in all rows.
    QCOMPARE(errorOf(client->api({{"op", "get"}, {"key", "k"}})), getError);
    QCOMPARE(errorOf(client->api({{"op", "put"}, {"key", "k"}, {"value", 2}})), putError);
    // A delete must be refused exactly when the put is. Only whether it fails is compared, not its
    // text.
    QCOMPARE(errorOf(client->api({{"op", "del"}, {"key", "k"}})).isEmpty(), putError.isEmpty());
    // The shell put must obey the same rule as the API put.
    QCOMPARE(hasErrorLine(client->exec("put k2 1")), !putError.isEmpty());
    QCOMPARE(client->api({{"op", "whoami"}}).at("can_write"), json::value(canWrite));
}

void DevServerPermissions::workspacesListOnlyWhatIsReachable() {
    // The editor sees only the two workspaces it holds a grant on, each with its access level.
    // "default" belongs to no project, so its project member is null.
    auto ann = connectClient(*m_server, "ann", "ann-pw");
    const json::object answer = ann->api({{"op", "workspaces"}});
    const json::array &list = answer.at("workspaces").as_array();
    QCOMPARE(keysOf(list, "name"), (QStringList{"default", "sales"}));
    QCOMPARE(member(list.at(0).as_object(), "access"), QString("write"));
    QCOMPARE(member(list.at(1).as_object(), "access"), QString("read"));
    QVERIFY(list.at(0).as_object().at("project").is_null());

    // The administrator sees all four workspaces, and a dotted name such as travel.flights reports
    // its project.
    const json::object everything = m_admin->api({{"op", "workspaces"}});
    const json::array &all = everything.at("workspaces").as_array();
    QCOMPARE(keysOf(all, "name"),
             (QStringList{"default", "sales", "travel.flights", "travel.hotels"}));
    QCOMPARE(member(all.at(2).as_object(), "project"), QString("travel"));
}

void DevServerPermissions::switchingWorkspaces_data() {
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("reply");
    QTest::newRow("granted") << "sales"
                             << "+now in the workspace \"sales\"";
    QTest::newRow("not granted")
        << "travel.flights"
        << "-permission denied: you have no access to the workspace \"travel.flights\"";
    QTest::newRow("missing") << "nowhere"
                             << "-Error: no workspace named \"nowhere\"";
}

// The workspace name is quoted in the command. On a refusal, whoami still shows "default", the
// editor's default workspace set in init.
void DevServerPermissions::switchingWorkspaces() {
    QFETCH(QString, workspace);
    QFETCH(QString, reply);
    auto ann = connectClient(*m_server, "ann", "ann-pw");
    QCOMPARE(ann->exec("workspace switch \"" + workspace + "\""), QStringList{reply});
    const QString expected = reply.startsWith('+') ? workspace : QString("default");
    QCOMPARE(member(ann->api({{"op", "whoami"}}), "workspace"), expected);
}

// Each command, workspace creation and compression among them, is reserved for administrators.
void DevServerPermissions::onlyAdministratorsManageAccounts_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("create user") << "create user zed identified by \"pw\" role viewer";
    QTest::newRow("drop user") << "drop user \"bob\"";
    QTest::newRow("modify user") << "modify user \"bob\" role \"editor\"";
    QTest::newRow("grant") << "grant write on all to \"bob\"";
    QTest::newRow("revoke") << "revoke read on workspace \"default\" from \"bob\"";
    QTest::newRow("audit") << "audit failed-logins";
    QTest::newRow("configuration") << "config set auth_required true";
    QTest::newRow("workspace create") << "workspace create mine";
    QTest::newRow("compression") << "compress zlib";
}

void DevServerPermissions::onlyAdministratorsManageAccounts() {
    QFETCH(QString, command);
    auto ann = connectClient(*m_server, "ann", "ann-pw");
    const QStringList reply = ann->exec(command);
    QCOMPARE(reply.size(), 1);
    QVERIFY2(reply.first().startsWith("-permission denied: only administrators can"),
             qPrintable(reply.first()));
    // The structured "users" request is refused to the editor as well.
    QVERIFY(
        errorOf(ann->api({{"op", "users"}})).startsWith("permission denied: only administrators"));
}

// Returns the listed account with that name, or an empty object when there is none, which the end
// of accountLifecycle relies on.
static json::object accountNamed(const json::object &users, const QString &name) {
    for (const auto &user : users.at("users").as_array()) {
        if (member(user.as_object(), "name") == name)
            return user.as_object();
    }
    return {};
}

void DevServerPermissions::accountLifecycle() {
    // The single-quoted password contains a double quote, and the sign-in at 615 uses that exact
    // text.
    QCOMPARE(m_admin->exec("create user \"zed\" identified by 'p\"w' role editor"),
             QStringList{"+user \"zed\" created (editor)"});
    json::object zed = accountNamed(m_admin->api({{"op", "users"}}), "zed");
    QCOMPARE(member(zed, "role"), QString("editor"));
    QVERIFY(integer(zed, "created") > 1700000000);
    QCOMPARE(zed.at("empty_password"), json::value(false));
    QCOMPARE(zed.at("builtin"), json::value(false));
    QVERIFY(zed.at("default_workspace").is_null());
    QVERIFY(zed.at("grants").as_object().empty());
    // A version 2 account has no "home" member, unlike the version 1 account at 776.
    QVERIFY(!zed.contains("home"));

    // A new editor of a version 2 server reaches nothing until granted.
    auto client = connectClient(*m_server, "zed", "p\"w");
    QVERIFY(client->api({{"op", "whoami"}}).at("workspace").is_null());
    // With no grants yet, the workspace list is empty.
    QVERIFY(client->api({{"op", "workspaces"}}).at("workspaces").as_array().empty());

    QCOMPARE(m_admin->exec("grant write on workspace \"travel.*\" to \"zed\""),
             QStringList{"+write access on travel.* granted to \"zed\""});
    // "all" is echoed and stored as the scope *.
    QCOMPARE(m_admin->exec("grant read on all to \"zed\""),
             QStringList{"+read access on * granted to \"zed\""});
    QCOMPARE(m_admin->exec("modify user \"zed\" default workspace \"travel.hotels\""),
             QStringList{"+\"zed\" now lands in \"travel.hotels\""});
    // Changing the role keeps the grants, which the grants map at 632 confirms.
    QCOMPARE(m_admin->exec("modify user \"zed\" role \"viewer\""),
             QStringList{"+\"zed\" is now viewer"});
    QCOMPARE(m_admin->exec("modify user \"zed\" password \"new\""),
             QStringList{"+password of \"zed\" changed"});
    zed = accountNamed(m_admin->api({{"op", "users"}}), "zed");
    QCOMPARE(member(zed, "role"), QString("viewer"));
    QCOMPARE(member(zed, "default_workspace"), QString("travel.hotels"));
    QCOMPARE(zed.at("grants"), json::parse(R"({"travel.*": "write", "*": "read"})"));

    // After the password change, the old password no longer signs in.
    QVERIFY(!connectClient(*m_server)->authenticate("zed", "p\"w"));
    auto again = connectClient(*m_server, "zed", "new");
    // A new sign-in lands in the newly set default workspace.
    QCOMPARE(member(again->api({{"op", "whoami"}}), "workspace"), QString("travel.hotels"));

    // Revoking write from a write grant leaves read on the same scope. Revoking read removes the
    // grant entirely.
    QCOMPARE(m_admin->exec("revoke write on workspace \"travel.*\" from \"zed\""),
             QStringList{"+\"zed\" now only reads travel.*"});
    QCOMPARE(m_admin->exec("revoke read on all from \"zed\""),
             QStringList{"+access on * revoked from \"zed\""});
    // An unquoted none clears the default workspace, whereas a quoted "none" at 671 is looked up
    // as a workspace name.
    QCOMPARE(m_admin->exec("modify user \"zed\" default workspace none"),
             QStringList{"+\"zed\" has no default workspace"});
    zed = accountNamed(m_admin->api({{"op", "users"}}), "zed");
    QCOMPARE(zed.at("grants"), json::parse(R"({"travel.*": "read"})"));
    QVERIFY(zed.at("default_workspace").is_null());

    QCOMPARE(m_admin->exec("drop user \"zed\""), QStringList{"+user \"zed\" dropped"});
    QVERIFY(accountNamed(m_admin->api({{"op", "users"}}), "zed").empty());
}

// Each refusal is one line. The reply is matched as a prefix, so extra text after it is allowed.
void DevServerPermissions::accountCommandRefusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::newRow("drop the built-in account")
        << "drop user vesk"
        << "-Error: the built-in account \"vesk\" cannot be dropped";
    QTest::newRow("demote the built-in account")
        << "modify user vesk role editor"
        << "-Error: the built-in account \"vesk\" stays an administrator";
    QTest::newRow("an existing name") << "create user ann identified by x role viewer"
                                      << "-Error: the user \"ann\" already exists";
    QTest::newRow("a name with a space") << "create user \"a b\" identified by x"
                                         << "-Error: a user name is 1 to 64 letters";
    QTest::newRow("an empty password") << "create user zed identified by \"\""
                                       << "-Error: a password cannot be empty";
    QTest::newRow("an unknown role") << "create user zed identified by x role owner"
                                     << "-Error: unknown role \"owner\"";
    QTest::newRow("an unknown account") << "drop user nobody"
                                        << "-Error: no user named \"nobody\"";
    QTest::newRow("a missing default workspace") << "modify user ann default workspace \"none\""
                                                 << "-Error: no workspace named \"none\"";
    QTest::newRow("a grant on a missing workspace") << "grant read on workspace nowhere to ann"
                                                    << "-Error: no workspace named \"nowhere\"";
    // A name with two dots is not a valid workspace scope.
    QTest::newRow("a malformed scope") << "grant read on workspace \"a.b.c\" to ann"
                                       << "-Error: \"a.b.c\" is no workspace scope";
    // Revoking needs an existing grant on that exact scope.
    QTest::newRow("revoking what was never granted") << "revoke read on all from ann"
                                                     << "-Error: \"ann\" has no grant on *";
    QTest::newRow("a grant without access level")
        << "grant on all to ann"
        << "-Error: usage: grant read|write on all|workspace SCOPE to NAME";
}

void DevServerPermissions::accountCommandRefusals() {
    QFETCH(QString, command);
    QFETCH(QString, reply);
    const QStringList lines = m_admin->exec(command);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(reply), qPrintable(lines.first()));
}

// These are the scope forms: all, *.* (which reaches workspaces outside any project too), a
// project's *, one name in every project, and one workspace.
void DevServerPermissions::grantScopes_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("reached");
    QTest::newRow("all") << "all"
                         << QStringList{"default", "sales", "travel.flights", "travel.hotels"};
    QTest::newRow("every workspace of every project")
        << "workspace \"*.*\""
        << QStringList{"default", "sales", "travel.flights", "travel.hotels"};
    QTest::newRow("one project") << "workspace \"travel.*\""
                                 << QStringList{"travel.flights", "travel.hotels"};
    QTest::newRow("a name in every project")
        << "workspace \"*.hotels\"" << QStringList{"travel.hotels"};
    QTest::newRow("one workspace") << "workspace \"sales\"" << QStringList{"sales"};
}

void DevServerPermissions::grantScopes() {
    QFETCH(QString, target);
    QFETCH(QStringList, reached);
    // The new editor holds only the one read grant of the row, so the listed workspaces show
    // exactly what that scope reaches.
    m_admin->exec("create user zed identified by pw role editor");
    QVERIFY(!hasErrorLine(m_admin->exec("grant read on " + target + " to zed")));
    auto zed = connectClient(*m_server, "zed", "pw");
    QCOMPARE(keysOf(zed->api({{"op", "workspaces"}}).at("workspaces").as_array(), "name"), reached);
}

// Dropping an account refuses the next request on a connection that is already signed in with it.
void DevServerPermissions::aDroppedAccountLosesItsConnection() {
    auto ann = connectClient(*m_server, "ann", "ann-pw");
    QVERIFY(errorOf(ann->api({{"op", "get"}, {"key", "k"}})).isEmpty());
    m_admin->exec("drop user ann");
    QCOMPARE(errorOf(ann->api({{"op", "get"}, {"key", "k"}})),
             QString("permission denied: the account \"ann\" no longer exists"));
}

void DevServerPermissions::theAuthenticationSwitch() {
    QCOMPARE(m_admin->exec("config set auth_required true"),
             QStringList{"+auth_required = true: every new connection must sign in"});
    QCOMPARE(m_admin->api({{"op", "whoami"}}).at("auth_required"), json::value(true));
    auto newcomer = connectClient(*m_server);
    // The greeting of a new connection advertises that signing in is required, and a request
    // before sign-in is refused.
    QVERIFY(newcomer->hello().contains("auth=required"));
    QVERIFY(
        errorOf(newcomer->api({{"op", "whoami"}})).startsWith("permission denied: sign in first"));
    QVERIFY(newcomer->authenticate("vesk", ""));
    QCOMPARE(member(newcomer->api({{"op", "whoami"}}), "user"), QString("vesk"));
    QVERIFY(!hasErrorLine(m_admin->exec("config set auth_required false")));
    // Once the switch is off again, new greetings no longer advertise it.
    QVERIFY(!connectClient(*m_server)->hello().contains("auth=required"));
}

// A replica reports itself in the greeting, in whoami and in stats, refuses writes, compaction and
// account changes with the same text, and lists workspaces with read access even for the
// administrator.
void DevServerPermissions::aReplicaIsReadOnly() {
    DevServer::Options options;
    options.replicaOf = "10.0.0.5:2911";
    auto replica = startDevServer(options);
    auto client = connectClient(*replica);
    QVERIFY(client->hello().contains("role=replica"));
    const json::object me = client->api({{"op", "whoami"}});
    QCOMPARE(me.at("replica"), json::value(true));
    QCOMPARE(me.at("can_write"), json::value(false));
    QCOMPARE(me.at("can_compact"), json::value(false));
    // The API returns this text as the error, and the shell prefixes it with "-".
    const QString refusal = "Error: this server is a replica of 10.0.0.5:2911: it is read-only";
    QCOMPARE(errorOf(client->api({{"op", "put"}, {"key", "k"}, {"value", 1}})), refusal);
    QCOMPARE(client->exec("compact"), QStringList{"-" + refusal});
    QCOMPARE(client->exec("create user zed identified by pw"), QStringList{"-" + refusal});
    const json::object stats = client->api({{"op", "stats"}});
    QCOMPARE(member(stats, "role"), QString("replica"));
    QCOMPARE(member(stats, "master"), QString("10.0.0.5:2911"));
    QCOMPARE(member(stats, "link_status"), QString("connected"));
    QCOMPARE(
        member(client->api({{"op", "workspaces"}}).at("workspaces").as_array().at(0).as_object(),
               "access"),
        QString("read"));
}

// A version 1 server gives each new account a personal workspace named u_ plus the account name.
// It refuses projects, dotted workspace names and the date type, and it reports the personal
// workspace as "home".
void DevServerPermissions::versionOneServers() {
    DevServer::Options options;
    options.version = "1.4.2";
    auto old = startDevServer(options);
    auto admin = connectClient(*old);
    QCOMPARE(admin->exec("create user ann identified by pw role editor"),
             QStringList{"+user \"ann\" created (editor), personal workspace \"u_ann\""});
    QCOMPARE(admin->exec("project create travel"),
             QStringList{"-Error: projects need VazaRI 2 or later"});
    QCOMPARE(admin->exec("workspace create a.b"),
             QStringList{"-Error: a workspace is named with letters, digits, _ and -"});
    QCOMPARE(errorOf(admin->api(
                 {{"op", "put"}, {"key", "d"}, {"type", "date"}, {"value", "2026-10-27"}})),
             QString("Error: the type date needs VazaRI 2 or later"));
    QCOMPARE(member(accountNamed(admin->api({{"op", "users"}}), "ann"), "home"), QString("u_ann"));

    // An editor lands in and may compact its personal workspace, and the
    // server leaves can_compact to the client, as version 1 servers did.
    auto ann = connectClient(*old, "ann", "pw");
    const json::object me = ann->api({{"op", "whoami"}});
    QCOMPARE(member(me, "workspace"), QString("u_ann"));
    QCOMPARE(me.at("can_write"), json::value(true));
    // On a version 1 server, whoami leaves can_compact out, so compaction is only known once it is
    // tried.
    QVERIFY(!me.contains("can_compact"));
    // The editor may compact its personal workspace.
    QVERIFY(!hasErrorLine(ann->exec("compact")));
    // A write grant on "default" still does not allow compacting it, and the refusal points to the
    // personal workspace instead.
    admin->exec("grant write on workspace default to ann");
    ann->exec("workspace switch default");
    QCOMPARE(ann->exec("compact"),
             QStringList{"-permission denied: only an administrator can compact \"default\"; you "
                         "can compact your personal workspace \"u_ann\""});
}

QTEST_GUILESS_MAIN(DevServerPermissions)
#include "tst_devserver_permissions.moc"
