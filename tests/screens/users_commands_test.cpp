// The account commands exactly as they are sent, for names and passwords that
// need either kind of quote and the one that cannot be sent; the messages by
// role and server version; the New user dialog's checks; the scopes the Grant
// access dialog offers.

#include "protocol/vesk_exception.h"
#include "screens/users/account_commands.h"
#include "screens/users/grant_dialog.h"
#include "screens/users/user_dialog.h"

#include <QTest>

using namespace vesk;
using namespace vesk::accounts;

namespace {

// This refusal is shared by every command builder for a value that needs both kinds of quote. The
// New user dialog uses its own wording for the same case in a password.
const QString bothQuotes = QStringLiteral("This text cannot contain both \" and ' characters.");

// The command, or "refused: {message}" when it cannot be written.
QString sent(const std::function<QString()> &command) {
    // Runs the builder and turns a thrown VeskException into "refused: " plus its message. A
    // column can then expect either a command or a refusal, and a throw does not abort the test
    // slot.
    try {
        return command();
    } catch (const VeskException &e) {
        return QStringLiteral("refused: ") + e.message();
    }
}

// Access is fixed at "write" for every workspace built here. The project stays empty for a
// workspace outside any project, as "default" is in the demo list.
WorkspaceInfo workspace(const QString &name, std::optional<QString> project = std::nullopt) {
    return WorkspaceInfo{name, QStringLiteral("write"), std::move(project)};
}

// Workspace choices are shown in backticks by label. Other choices are shown as "label = scope",
// for example "All of travel = travel.*".
QString describe(const QList<GrantChoice> &choices) {
    QStringList parts;
    for (const GrantChoice &c : choices)
        parts << (c.isWorkspace ? QStringLiteral("`") + c.label + u'`'
                                : c.label + QStringLiteral(" = ") + c.scope);
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class UsersCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The quoting rule the rows pin down: a value goes in double quotes unless it contains one,
    // then in single quotes. A value holding both kinds is refused.
    void passwordCommands_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("change");
        QTest::newRow("plain") << "s3cret"
                               << "create user \"ann\" identified by \"s3cret\" role editor"
                               << "modify user \"ann\" password \"s3cret\"";
        QTest::newRow("double quotes go between single quotes")
            << "say \"hi\""
            << "create user \"ann\" identified by 'say \"hi\"' role editor"
            << "modify user \"ann\" password 'say \"hi\"'";
        QTest::newRow("single quotes go between double quotes")
            << "it's"
            << "create user \"ann\" identified by \"it's\" role editor"
            << "modify user \"ann\" password \"it's\"";
        // The quoted value keeps the server from reading "role admin" inside the password as a
        // command word, so the account's role stays editor.
        QTest::newRow("spaces and command words stay inside the argument")
            << "x role admin"
            << "create user \"ann\" identified by \"x role admin\" role editor"
            << "modify user \"ann\" password \"x role admin\"";
        // If a builder formatted with chained QString::arg calls, later arguments could be
        // substituted into a password containing %1, %2 or %3. The row expects the markers sent
        // verbatim.
        QTest::newRow("placeholders in the text are not filled in")
            << "%1%2%3"
            << "create user \"ann\" identified by \"%1%2%3\" role editor"
            << "modify user \"ann\" password \"%1%2%3\"";
        QTest::newRow("both quotes cannot be written")
            << "a\"b'c"
            << "refused: " + bothQuotes << "refused: " + bothQuotes;
    }
    void passwordCommands() {
        QFETCH(QString, password);
        QFETCH(QString, create);
        QFETCH(QString, change);
        // Both builders run on each password, so the both-quotes row must be refused by create and
        // by change alike.
        QCOMPARE(sent([&] { return createCommand("ann", password, "editor"); }), create);
        QCOMPARE(sent([&] { return passwordCommand("ann", password); }), change);
    }

    // Names are quoted by the same rule in all three commands. The role argument "viewer" and the
    // workspace "sales" are always double-quoted.
    void nameCommands_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("grant");
        QTest::newRow("plain") << "bob"
                               << "drop user \"bob\""
                               << "modify user \"bob\" role \"viewer\""
                               << "grant read on workspace \"sales\" to \"bob\"";
        QTest::newRow("a name with a double quote")
            << "o\"neil"
            << "drop user 'o\"neil'"
            << "modify user 'o\"neil' role \"viewer\""
            << "grant read on workspace \"sales\" to 'o\"neil'";
        QTest::newRow("a name with a single quote")
            << "o'neil"
            << "drop user \"o'neil\""
            << "modify user \"o'neil\" role \"viewer\""
            << "grant read on workspace \"sales\" to \"o'neil\"";
        // The refusal comes before any command is produced, so none of the three builders sends a
        // partial command.
        QTest::newRow("a name with both quotes is not sent")
            << "o\"ne'il"
            << "refused: " + bothQuotes << "refused: " + bothQuotes << "refused: " + bothQuotes;
    }
    void nameCommands() {
        QFETCH(QString, name);
        QFETCH(QString, drop);
        QFETCH(QString, role);
        QFETCH(QString, grant);
        QCOMPARE(sent([&] { return dropCommand(name); }), drop);
        QCOMPARE(sent([&] { return roleCommand(name, "viewer"); }), role);
        QCOMPARE(sent([&] { return grantCommand("read", "sales", name); }), grant);
    }

    // The scope "*" becomes the bare word all. Every other scope, "*.*" included, is quoted after
    // the word workspace.
    void scopeCommands_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("grant");
        QTest::addColumn<QString>("revoke");
        QTest::newRow("every workspace is the word all") << "*"
                                                         << "write"
                                                         << "grant write on all to \"ann\""
                                                         << "revoke read on all from \"ann\"";
        QTest::newRow("every workspace of every project is a quoted scope")
            << "*.*"
            << "read"
            << "grant read on workspace \"*.*\" to \"ann\""
            << "revoke read on workspace \"*.*\" from \"ann\"";
        QTest::newRow("one project") << "travel.*"
                                     << "write"
                                     << "grant write on workspace \"travel.*\" to \"ann\""
                                     << "revoke read on workspace \"travel.*\" from \"ann\"";
        // Revoking always says read, whatever access the scope grants; here a write grant is
        // revoked with "revoke read".
        QTest::newRow("a workspace, revoked with read whatever it grants")
            << "default"
            << "write"
            << "grant write on workspace \"default\" to \"ann\""
            << "revoke read on workspace \"default\" from \"ann\"";
    }
    void scopeCommands() {
        QFETCH(QString, scope);
        QFETCH(QString, access);
        QFETCH(QString, grant);
        QFETCH(QString, revoke);
        QCOMPARE(grantCommand(access, scope, "ann"), grant);
        QCOMPARE(revokeCommand(scope, "ann"), revoke);
    }

    // Passing std::nullopt writes the bare word none, which clears the default workspace.
    void defaultWorkspaceCommands() {
        QCOMPARE(defaultCommand("bob", QStringLiteral("default")),
                 "modify user \"bob\" default workspace \"default\"");
        QCOMPARE(defaultCommand("bob", std::nullopt), "modify user \"bob\" default workspace none");
        // A workspace named "none" is quoted, so the server cannot take it for
        // the word that clears.
        QCOMPARE(defaultCommand("bob", QStringLiteral("none")),
                 "modify user \"bob\" default workspace \"none\"");
        // A workspace named "none" still gets a landing message that names it. Only std::nullopt
        // gives the "no default workspace" sentence.
        QCOMPARE(defaultChangedMessage("bob", QStringLiteral("none")),
                 "\"bob\" now lands in \"none\".");
        QCOMPARE(defaultChangedMessage("bob", std::nullopt),
                 "\"bob\" has no default workspace any more.");
    }

    // The advice to grant a workspace is added only for non-admin roles on version 2. Every role
    // on version 1, and an administrator on version 2, gets the brief message.
    void createdMessages_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("v2");
        QTest::addColumn<QString>("message");
        const QString brief = "User \"eve\" created.";
        const QString advice =
            "User \"eve\" created. It reaches no workspace until you grant it one.";
        QTest::newRow("an editor on version 2 needs a grant") << "editor" << true << advice;
        QTest::newRow("a viewer on version 2 needs a grant") << "viewer" << true << advice;
        QTest::newRow("an administrator on version 2 reaches everything")
            << "admin" << true << brief;
        QTest::newRow("an editor on version 1 has its own workspace") << "editor" << false << brief;
        QTest::newRow("an administrator on version 1") << "admin" << false << brief;
    }
    void createdMessages() {
        QFETCH(QString, role);
        QFETCH(bool, v2);
        QFETCH(QString, message);
        QCOMPARE(createdMessage("eve", role, v2), message);
    }

    // The article is "an" only for admin and editor. Every other role text takes "a", including an
    // unknown one such as auditor.
    void roleMessages_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("message");
        QTest::newRow("admin takes an") << "admin"
                                        << "\"eve\" is now an admin.";
        QTest::newRow("editor takes an") << "editor"
                                         << "\"eve\" is now an editor.";
        QTest::newRow("viewer takes a") << "viewer"
                                        << "\"eve\" is now a viewer.";
        QTest::newRow("any other role takes a") << "auditor"
                                                << "\"eve\" is now a auditor.";
    }
    void roleMessages() {
        QFETCH(QString, role);
        QFETCH(QString, message);
        QCOMPARE(roleChangedMessage("eve", role), message);
    }

    void otherMessages() {
        QCOMPARE(deletedMessage("eve"), "User \"eve\" deleted.");
        QCOMPARE(passwordChangedMessage("eve"), "Password of \"eve\" changed.");
        QCOMPARE(grantedMessage("eve"), "Access granted to \"eve\".");
        QCOMPARE(revokedMessage(), QStringLiteral("Access removed."));
        // With a home workspace, the question names it as kept. With an empty home ({}), it speaks
        // instead of all the workspaces the account could reach.
        const DeleteQuestion withHome = deleteQuestion("eve", "u_eve");
        QCOMPARE(withHome.title, QStringLiteral("Delete eve?"));
        QCOMPARE(withHome.message, "The account will no longer be able to connect. The data of "
                                   "its workspace \"u_eve\" is kept.");
        QCOMPARE(withHome.confirmLabel, QStringLiteral("Delete user"));
        QCOMPARE(deleteQuestion("eve", {}).message,
                 "The account will no longer be able to connect. The workspaces it could reach, "
                 "and their data, are kept.");
    }

    // Each occurrence of the password in a server message is masked; here the eight-character
    // "hunter22" becomes eight bullets. Text without the password, and an empty password, leave
    // the message unchanged.
    void refusalsNeverShowThePassword() {
        QCOMPARE(withoutPassword("cannot parse \"hunter22\" here", "hunter22"),
                 "cannot parse \"••••••••\" here");
        QCOMPARE(withoutPassword("no user named \"eve\"", "hunter22"), "no user named \"eve\"");
        QCOMPARE(withoutPassword("text", {}), "text");
    }

    // newUserProblem returns an empty string when the input is acceptable, otherwise one message.
    // The name is trimmed and must then be 1 to 64 ASCII letters, digits, "_", "-" or ".", and it
    // is checked before the password.
    void newUserChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");
        const QString badName = "A user name is made of letters, digits, \"_\", \"-\" and \".\".";
        const QString noPassword =
            "Choose a password: accounts without one cannot connect from another machine.";
        const QString quotes = "A password cannot contain both \" and ' characters.";
        QTest::newRow("letters, digits and the three marks") << "Ann_2.ops-x"
                                                             << "pw"
                                                             << "";
        QTest::newRow("spaces at the ends are removed") << "  ann  "
                                                        << "pw"
                                                        << "";
        // The length limit is inclusive: 64 characters pass and 65 fail, counted after trimming.
        QTest::newRow("64 characters") << QString(64, u'a') << "pw"
                                       << "";
        QTest::newRow("65 characters") << QString(65, u'a') << "pw" << badName;
        QTest::newRow("a space in the middle") << "ann lee"
                                               << "pw" << badName;
        // A name of only spaces trims to empty and gets the name message, not a separate one.
        QTest::newRow("empty") << "   "
                               << "pw" << badName;
        QTest::newRow("a letter outside ASCII")
            << QString::fromUtf8("j\u00f6rg") << "pw" << badName;
        QTest::newRow("a quote in the name") << "o'neil"
                                             << "pw" << badName;
        // Both the name and the password are bad here, but only the name message is returned.
        QTest::newRow("the name is checked first") << "a b"
                                                   << "" << badName;
        QTest::newRow("an empty password") << "ann"
                                           << "" << noPassword;
        // The password is not trimmed, so three spaces count as a password.
        QTest::newRow("a password of spaces is taken as typed") << "ann"
                                                                << "   "
                                                                << "";
        QTest::newRow("a password with double quotes only") << "ann"
                                                            << "a\"b\""
                                                            << "";
        QTest::newRow("a password with single quotes only") << "ann"
                                                            << "a'b'"
                                                            << "";
        // This refuses in the dialog what the command builders would later refuse, with wording
        // aimed at the password field.
        QTest::newRow("a password with both quotes") << "ann"
                                                     << "a\"b'" << quotes;
    }
    void newUserChecks() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QCOMPARE(newUserProblem(name, password), problem);
    }

    // The dialog starts titled New user with role editor. A failed submit sets a problem and
    // leaves it unanswered. A successful submit trims the name and keeps the password as typed,
    // and take() hands the account over a single time.
    void newUserDialogHandsOverOnce() {
        QObject owner;
        // The dialog is parented to the stack object owner, so owner's destructor deletes it when
        // the slot returns.
        auto *dialog = new UserDialogState(&owner);
        QCOMPARE(dialog->title(), QStringLiteral("New user"));
        QCOMPARE(dialog->role(), QStringLiteral("editor"));
        // A role outside the known roles is ignored, so editor stays selected.
        dialog->setRole("nobody");
        QCOMPARE(dialog->role(), QStringLiteral("editor"));
        QVERIFY(!dialog->submit("ann lee", "pw"));
        QVERIFY(!dialog->problem().isEmpty());
        QVERIFY(!dialog->answered());
        QVERIFY(!dialog->take());

        dialog->setRole("viewer");
        // The name loses its spaces while the password keeps its own, as the checks on name and
        // password below show.
        QVERIFY(dialog->submit("  eve  ", " pass word "));
        QCOMPARE(dialog->problem(), QString());
        QVERIFY(dialog->answered());
        const std::optional<NewUser> account = dialog->take();
        QVERIFY(account);
        QCOMPARE(account->name, QStringLiteral("eve"));
        QCOMPARE(account->password, QStringLiteral(" pass word "));
        QCOMPARE(account->role, QStringLiteral("viewer"));
        // Handed over once: the dialog keeps no password afterwards.
        QVERIFY(!dialog->take());
        // After take(), even a valid submit is refused, so the dialog cannot produce a second
        // account.
        QVERIFY(!dialog->submit("eve", "again"));
    }

    // Choices list every workspace in the given order. On version 2 they add one "All of" entry
    // per project, in the order first met, and they always end with all workspaces. The first
    // column is the scope the dialog preselects.
    void grantChoicesOffered_data() {
        QTest::addColumn<QList<WorkspaceInfo>>("workspaces");
        QTest::addColumn<bool>("v2");
        QTest::addColumn<QString>("choices");
        QTest::addColumn<QString>("first");
        const QList<WorkspaceInfo> demo{workspace("default"), workspace("travel.flights", "travel"),
                                        workspace("shop.orders", "shop"),
                                        workspace("travel.hotels", "travel")};
        // travel appears twice among the workspaces but gets one project choice, placed before
        // shop because travel.flights comes first.
        QTest::newRow("workspaces, each project once in the order met, then all")
            << demo << true
            << "`default` | `travel.flights` | `shop.orders` | `travel.hotels` | All of travel = "
               "travel.* | All of shop = shop.* | All workspaces = *"
            << "default";
        QTest::newRow("no projects before version 2")
            << demo << false
            << "`default` | `travel.flights` | `shop.orders` | `travel.hotels` | All workspaces = *"
            << "default";
        // With no workspaces, the only choice is all workspaces, so "*" is preselected.
        QTest::newRow("no workspaces: every workspace is chosen")
            << QList<WorkspaceInfo>{} << true << "All workspaces = *"
            << "*";
    }
    void grantChoicesOffered() {
        QFETCH(QList<WorkspaceInfo>, workspaces);
        QFETCH(bool, v2);
        QFETCH(QString, choices);
        QFETCH(QString, first);
        const QList<GrantChoice> offered = grantChoices(workspaces, v2);
        QCOMPARE(describe(offered), choices);
        QObject owner;
        // The dialog takes the choices built above. It is parented to the stack object owner,
        // which deletes it along with its model.
        GrantDialogState dialog("ann", offered, &owner);
        QCOMPARE(dialog.title(), QStringLiteral("Grant access to ann"));
        QCOMPARE(dialog.scope(), first);
        QCOMPARE(dialog.access(), QStringLiteral("read"));
        QCOMPARE(dialog.choices()->count(), offered.size());
        // An unknown scope is ignored and the first choice stays selected.
        dialog.setScope("nowhere");
        QCOMPARE(dialog.scope(), first);
        dialog.setScope("*");
        dialog.setAccess("write");
        // Only read and write are accepted as access, so "admin" is ignored and the earlier write
        // stands, as request() shows.
        dialog.setAccess("admin");
        QCOMPARE(dialog.request().scope, QStringLiteral("*"));
        QCOMPARE(dialog.request().access, QStringLiteral("write"));
    }
};

QTEST_GUILESS_MAIN(UsersCommandsTest)
#include "users_commands_test.moc"
