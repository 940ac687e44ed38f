// The account model of the users screen: what each member of a "users"
// answer becomes, which answers are refused as a whole, the display text of
// grant scopes, and what a card shows and allows for the signed-in user on
// servers of either version.

#include "protocol/json.h"
#include "protocol/vesk_exception.h"
#include "screens/users/user_account.h"
#include "screens/users/user_card.h"

#include <QTest>

using namespace vesk;

namespace {

// Renders an optional text for the description line: a present value in double quotes and an
// absent one as the bare word none. This keeps an absent default workspace ("default=none") apart
// from one really named "none" ("default=\"none\"").
QString text(const std::optional<QString> &value) {
    return value ? u'"' + *value + u'"' : QStringLiteral("none");
}

// One account on one line, every field shown, so a table row says all of it.
QString describe(const User &u) {
    // The grants are joined in the order the map hands them out. That is what lets the "server's
    // order" row tell an insertion-ordered map from a sorted one.
    QStringList grants;
    for (const auto &[scope, access] : u.grants)
        grants << scope + u'=' + access;
    // The creation time is printed with one decimal, so 1700000000 reads "1700000000.0" and
    // 1700000000.5 stays "1700000000.5". Each flag appends its word only when set, so a row with
    // both flags unset ends right after "grants=[...]".
    return QStringLiteral("%1 %2 created=%3 home=\"%4\" default=%5 grants=[%6]%7%8")
        .arg(u.name, u.role,
             u.created ? QString::number(*u.created, 'f', 1) : QStringLiteral("none"), u.home,
             text(u.defaultWorkspace), grants.join(u','),
             u.emptyPassword ? QStringLiteral(" no-password") : QString(),
             u.builtin ? QStringLiteral(" builtin") : QString());
}

// Parses the raw bytes into a JSON object and hands it to readUsers. Any VeskException from either
// step reaches the caller, which is where malformedAnswersAreRefusedWhole catches it.
QList<User> usersOf(const QByteArray &answer) {
    return readUsers(json::parseObject(answer));
}

// Wraps one account object in a "users" array, so each data row can give just the account. If
// readUsers returns anything but exactly one account, qFatal aborts the whole test run rather than
// just this row.
User userOf(const QByteArray &account) {
    const QList<User> users = usersOf("{\"users\": [" + account + "]}");
    if (users.size() != 1)
        qFatal("expected one account");
    return users.front();
}

// Each chip becomes label/access, then /note when it has a note, then " (x scope)" only when
// removable() holds. A chip that cannot be removed therefore shows no scope at all. For example, a
// removable travel.* grant reads "project travel/read (x travel.*)".
QString describe(const QList<AccessChip> &chips) {
    QStringList parts;
    for (const AccessChip &c : chips)
        parts << c.label + u'/' + c.access + (c.note.isEmpty() ? QString() : u'/' + c.note) +
                     (c.removable() ? QStringLiteral(" (x ") + c.scope + u')' : QString());
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Table-driven tests. Each _data slot declares columns and adds rows, and the slot with the same
// name minus _data runs once per row, reading the columns back with QFETCH.
class UsersAccountsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs one account object with the exact line that describe(User) must produce from
    // it.
    void accountFields_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("fields");

        QTest::newRow("every member given")
            << QByteArray(R"({"name": "ann", "role": "editor", "created": 1700000000,
                "home": "u_ann", "default_workspace": "default",
                "grants": {"default": "write", "travel.*": "read"},
                "empty_password": false, "builtin": false})")
            << R"(ann editor created=1700000000.0 home="u_ann" default="default" grants=[default=write,travel.*=read])";
        QTest::newRow("absent members take their defaults")
            << QByteArray(R"({"name": "bob", "role": "viewer"})")
            << R"(bob viewer created=none home="" default=none grants=[])";
        // A JSON null in any optional member must give the same defaults as leaving the member
        // out, so the expected text is the same as the previous row's.
        QTest::newRow("null members count as absent")
            << QByteArray(R"({"name": "bob", "role": "viewer", "created": null, "home": null,
                "default_workspace": null, "grants": null, "empty_password": null,
                "builtin": null})")
            << R"(bob viewer created=none home="" default=none grants=[])";
        // The keys are deliberately out of alphabetical order, with "*.*" in the middle. A map
        // that sorted its keys would print alpha first and fail this row.
        QTest::newRow("grants keep the server's order, not an alphabetical one")
            << QByteArray(R"({"name": "c", "role": "editor",
                "grants": {"zeta": "read", "*.*": "write", "alpha": "read"}})")
            << R"(c editor created=none home="" default=none grants=[zeta=read,*.*=write,alpha=read])";
        // A string "true" and the number 1 leave both flags unset and raise no error. This differs
        // from the text members, where a wrong type refuses the whole answer.
        QTest::newRow("the flags hold only for JSON true")
            << QByteArray(R"({"name": "vesk", "role": "admin", "empty_password": "true",
                "builtin": 1})")
            << R"(vesk admin created=none home="" default=none grants=[])";
        QTest::newRow("JSON true sets both flags")
            << QByteArray(R"({"name": "vesk", "role": "admin", "empty_password": true,
                "builtin": true})")
            << R"(vesk admin created=none home="" default=none grants=[] no-password builtin)";
        QTest::newRow("a role the program does not know is kept")
            << QByteArray(R"({"name": "d", "role": "auditor"})")
            << R"(d auditor created=none home="" default=none grants=[])";
        QTest::newRow("a creation time with a fraction")
            << QByteArray(R"({"name": "e", "role": "viewer", "created": 1700000000.5})")
            << R"(e viewer created=1700000000.5 home="" default=none grants=[])";
        // The text "none" is kept as a workspace name and shown quoted, unlike an absent member.
        QTest::newRow("a default workspace named none is a workspace")
            << QByteArray(R"({"name": "f", "role": "viewer", "default_workspace": "none"})")
            << R"(f viewer created=none home="" default="none" grants=[])";
    }
    void accountFields() {
        QFETCH(QByteArray, account);
        QFETCH(QString, fields);
        QCOMPARE(describe(userOf(account)), fields);
    }

    // Each row holds a whole answer and the exact message of the VeskException that reading it
    // must raise.
    void malformedAnswersAreRefusedWhole_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // The valid entry placed before each bad one shows that a good account does not save the
        // list. The whole answer is refused, not just the bad entry.
        const QByteArray good = R"({"name": "ann", "role": "editor"}, )";
        QTest::newRow("no list") << QByteArray(R"({"accounts": []})")
                                 << "The server's account list is missing.";
        // A "users" member that is an object gets the same message as a missing list.
        QTest::newRow("a list that is not an array") << QByteArray(R"({"users": {"name": "ann"}})")
                                                     << "The server's account list is missing.";
        QTest::newRow("an entry that is not an object")
            << QByteArray(R"({"users": [)" + good + R"("bob"]})")
            << "The server's account list holds an entry that is not an account.";
        // An absent name and a numeric name share one message. Name and role are required text, so
        // a null role is refused too, unlike the optional members that null turns into defaults.
        QTest::newRow("a name that is absent")
            << QByteArray(R"({"users": [)" + good + R"({"role": "viewer"}]})")
            << "The server's account list has an account whose \"name\" is not text.";
        QTest::newRow("a name that is a number")
            << QByteArray(R"({"users": [)" + good + R"({"name": 7, "role": "viewer"}]})")
            << "The server's account list has an account whose \"name\" is not text.";
        QTest::newRow("a role that is null")
            << QByteArray(R"({"users": [)" + good + R"({"name": "bob", "role": null}]})")
            << "The server's account list has an account whose \"role\" is not text.";
        QTest::newRow("grants that are a list")
            << QByteArray(R"({"users": [{"name": "bob", "role": "viewer", "grants": ["a"]}]})")
            << "The server's account list has an account whose \"grants\" are not a map of "
               "text to text.";
        // The message names the key whose value is wrong, here "sales", so the user can find the
        // bad grant.
        QTest::newRow("a grant whose access is not text")
            << QByteArray(
                   R"({"users": [{"name": "bob", "role": "viewer", "grants": {"sales": 2}}]})")
            << "The server's account list has a grant on \"sales\" whose access is not text.";
        QTest::newRow("a home that is not text")
            << QByteArray(R"({"users": [{"name": "bob", "role": "viewer", "home": 3}]})")
            << "The server's account list has an account whose \"home\" is not text.";
        QTest::newRow("a default workspace that is not text")
            << QByteArray(
                   R"({"users": [{"name": "bob", "role": "viewer", "default_workspace": true}]})")
            << "The server's account list has an account whose \"default_workspace\" is not "
               "text.";
        // The creation time must be a JSON number. A date written as text is refused rather than
        // parsed.
        QTest::newRow("a creation time that is text")
            << QByteArray(
                   R"({"users": [{"name": "bob", "role": "viewer", "created": "yesterday"}]})")
            << "The server's account list has an account whose \"created\" is not a number.";
    }
    // refused stays empty when nothing is thrown. A row whose answer is wrongly accepted then
    // fails its comparison against the expected message instead of passing.
    void malformedAnswersAreRefusedWhole() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QString refused;
        try {
            usersOf(answer);
        } catch (const VeskException &e) {
            refused = e.message();
        }
        QCOMPARE(refused, message);
    }

    void accountsKeepTheServersOrder() {
        const QList<User> users = usersOf(
            R"({"users": [{"name": "vesk", "role": "admin"}, {"name": "ann", "role": "editor"},
                          {"name": "bob", "role": "viewer"}]})");
        QStringList names;
        for (const User &u : users)
            names << u.name;
        QCOMPARE(names, (QStringList{"vesk", "ann", "bob"}));
        // An empty array is a valid answer that gives no accounts. Only a missing or non-array
        // list raises an error.
        QVERIFY(usersOf(R"({"users": []})").isEmpty());
    }

    // Both "*" and "*.*" read "all workspaces". A "name.*" scope becomes a project label, and a
    // "*.name" scope becomes the name in every project. Plain and dotted workspace names pass
    // through unchanged.
    void scopeLabels_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("label");
        QTest::newRow("every workspace") << "*"
                                         << "all workspaces";
        QTest::newRow("every workspace of every project") << "*.*"
                                                          << "all workspaces";
        QTest::newRow("one project") << "sales.*"
                                     << "project sales";
        QTest::newRow("one name in every project") << "*.orders"
                                                   << "orders of every project";
        QTest::newRow("a workspace") << "orders"
                                     << "orders";
        QTest::newRow("a workspace of a project") << "travel.flights"
                                                  << "travel.flights";
        // A one-character scope that is not "*" is shown as it stands. Checking for the patterns
        // must not read past the end of a short string.
        QTest::newRow("one character") << "x"
                                       << "x";
    }
    void scopeLabels() {
        QFETCH(QString, scope);
        QFETCH(QString, label);
        QCOMPARE(scopeLabel(scope), label);
    }

    // Each row gives an account, the signed-in user's name, whether the server is version 2, the
    // expected chips, the offered actions and the delete tooltip.
    void cards_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("me");
        QTest::addColumn<bool>("v2");
        QTest::addColumn<QString>("chips");
        // "none yet", "grant", "default picker", "role editable", "deletable"
        QTest::addColumn<QString>("offers");
        QTest::addColumn<QString>("deleteTip");

        // An administrator's own grant on "a" is not shown. The only chip is "all
        // workspaces/write" with no scope marker, so it cannot be removed, and neither a grant nor
        // a default picker is offered.
        QTest::newRow("an administrator reaches everything and is granted nothing")
            << QByteArray(R"({"name": "root2", "role": "admin", "grants": {"a": "read"}})")
            << "vesk" << true << "all workspaces/write"
            << "role delete"
            << "Delete user";
        // On a version 2 server an editor with an empty grant map has no chips. It gets the
        // none-yet flag along with the grant and default-picker offers.
        QTest::newRow("an editor without grants on a version 2 server has none yet")
            << QByteArray(R"({"name": "eve", "role": "editor", "grants": {}})") << "vesk" << true
            << ""
            << "none-yet grant default role delete"
            << "Delete user";
        // On a version 1 server the home workspace appears as a chip noted "personal" with no
        // scope marker. There is no default picker and no none-yet flag, but a grant is still
        // offered.
        QTest::newRow("an editor without grants on a version 1 server shows its own workspace")
            << QByteArray(R"({"name": "eve", "role": "editor", "home": "u_eve"})") << "vesk"
            << false << "u_eve/write/personal"
            << "grant role delete"
            << "Delete user";
        // Chips follow the grants' order, so travel.* comes first. Only the grant whose scope
        // equals default_workspace gets the "default" note.
        QTest::newRow("the grant on the default workspace is noted, in the server's order")
            << QByteArray(R"({"name": "ann", "role": "editor", "default_workspace": "default",
                "grants": {"travel.*": "read", "default": "write"}})")
            << "vesk" << true
            << "project travel/read (x travel.*) | default/write/default (x default)"
            << "grant default role delete"
            << "Delete user";
        // This account is both built-in and the signed-in one, and the built-in tooltip is the one
        // shown. So the built-in check wins over the own-account check.
        QTest::newRow("the built-in account signed in as itself")
            << QByteArray(R"({"name": "vesk", "role": "admin", "builtin": true})") << "vesk" << true
            << "all workspaces/write"
            << ""
            << "The built-in account cannot be deleted";
        // When another administrator signs in, a built-in account still offers neither a role
        // change nor deletion.
        QTest::newRow("the built-in account seen by another administrator")
            << QByteArray(R"({"name": "vesk", "role": "admin", "builtin": true})") << "root2"
            << true << "all workspaces/write"
            << ""
            << "The built-in account cannot be deleted";
        // Any signed-in user's own account offers nothing, even as an administrator, and gets its
        // own delete tooltip.
        QTest::newRow("one's own account") << QByteArray(R"({"name": "root2", "role": "admin"})")
                                           << "root2" << true << "all workspaces/write"
                                           << ""
                                           << "You cannot delete your own account";
    }
    void cards() {
        QFETCH(QByteArray, account);
        QFETCH(QString, me);
        QFETCH(bool, v2);
        QFETCH(QString, chips);
        QFETCH(QString, offers);
        QFETCH(QString, deleteTip);
        const UserCard card = cardOf(userOf(account), me, v2);
        QCOMPARE(describe(card.access), chips);
        // The flags are collected in a fixed order (none-yet, grant, default, role, delete) and
        // joined with spaces. The offers column must list them in that order, and an empty string
        // means nothing is offered.
        QStringList offered;
        if (card.noGrantsYet)
            offered << "none-yet";
        if (card.offersGrant)
            offered << "grant";
        if (card.offersDefault)
            offered << "default";
        if (card.roleEditable)
            offered << "role";
        if (card.deletable)
            offered << "delete";
        QCOMPARE(offered.join(u' '), offers);
        QCOMPARE(card.deleteTip, deleteTip);
        // roleTip is checked against roleEditable on every row, so only these two texts ever
        // appear.
        QCOMPARE(card.roleTip, card.roleEditable ? QStringLiteral("Change role")
                                                 : QStringLiteral("This role cannot be changed"));
        // own must be true exactly when the account's name equals the signed-in name. For example,
        // it is true for vesk signed in as vesk and false when root2 views vesk.
        QCOMPARE(card.own, card.user.name == me);
    }

    void creationTime() {
        // With no creation time, the card shows a dash. The empty signed-in name ({}) matches no
        // account.
        QCOMPARE(cardOf(userOf(R"({"name": "a", "role": "viewer"})"), {}, true).createdText,
                 QStringLiteral("Created -"));
        const User dated = userOf(R"({"name": "a", "role": "viewer", "created": 1709283907})");
        // The expected text is built with QDateTime in the machine's local zone, the same way the
        // card is expected to format it. So the test passes in any time zone.
        QCOMPARE(cardOf(dated, {}, true).createdText,
                 QStringLiteral("Created ") +
                     QDateTime::fromSecsSinceEpoch(1709283907).toString("yyyy-MM-dd HH:mm:ss"));
    }

    void roleDescriptions() {
        QCOMPARE(roleDescription("admin"),
                 QStringLiteral("Everything, in every workspace, including managing users."));
        QCOMPARE(roleDescription("editor"),
                 QStringLiteral("Reads and writes data in the workspaces they can access."));
        QCOMPARE(roleDescription("viewer"), QStringLiteral("Reads data only."));
        // userRoles must hold exactly these three roles in this order.
        QCOMPARE(userRoles, (QStringList{"admin", "editor", "viewer"}));
    }
};

// Builds a main() that runs the tests with a non-GUI application object. The .moc include is
// needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_GUILESS_MAIN(UsersAccountsTest)
#include "users_accounts_test.moc"
