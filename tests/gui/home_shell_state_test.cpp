// The decisions of the home shell that need no server: destinations by role,
// badges, which screen a slot shows, the read-only notice, the encryption
// indicator, the workspace and servers menus, and the dialogs' texts.

#include "screens/shell/account_panel_state.h"
#include "screens/shell/home_shell_state.h"
#include "screens/shell/no_workspace_state.h"
#include "screens/shell/status_bar_state.h"
#include "screens/shell/workspace_switcher_state.h"
#include "theme.h"

#include <QFile>
#include <QTest>

using namespace vesk;

namespace {

// Reduces a destination list to its ids, in order, so that a row can compare the navigation of a
// role with a plain QStringList.
QStringList idsOf(const QList<Destination> &destinations) {
    QStringList ids;
    for (const Destination &d : destinations)
        ids << d.id;
    return ids;
}

// Builds a WorkspaceInfo that defaults to write access and no project. Rows pass a project name to
// put workspaces into a project's run, which the switcher groups under a header, and pass "read"
// to get the " [read]" tag from describe.
WorkspaceInfo workspace(const QString &name, const QString &access = QStringLiteral("write"),
                        std::optional<QString> project = std::nullopt) {
    return WorkspaceInfo{name, access, std::move(project)};
}

// A menu as one line per entry: "header TRAVEL", "* travel.places [read]",
// "- default", "divider", "new".
QStringList describe(const QList<SwitcherEntry> &entries) {
    QStringList lines;
    for (const SwitcherEntry &e : entries) {
        switch (e.kind) {
        case SwitcherEntry::Header:
            lines << QStringLiteral("header ") + e.label;
            break;
        case SwitcherEntry::Divider:
            lines << QStringLiteral("divider");
            break;
        case SwitcherEntry::NewWorkspace:
            lines << QStringLiteral("new");
            break;
        case SwitcherEntry::Workspace:
            // A workspace line starts with "* " for the current one and "- " for the others, then
            // gets " [read]" when it is read-only. For example, the current read-only "default"
            // gives "* default [read]".
            lines << (e.current ? QStringLiteral("* ") : QStringLiteral("- ")) + e.label +
                         (e.readOnly ? QStringLiteral(" [read]") : QString());
            break;
        }
    }
    return lines;
}

// "cloud ann@db:2911 #0" (icon, label, index into the remembered list),
// "divider", "Disconnect".
QStringList describe(const QList<ServerEntry> &entries) {
    QStringList lines;
    // Any entry other than a divider or Disconnect is a remembered connection. Its number is its
    // index in the list given to serverEntries. So when the connection in use is at index 0, the
    // others keep #1, #2 and #3, as the serversMenu rows show.
    for (const ServerEntry &e : entries) {
        if (e.kind == ServerEntry::Divider)
            lines << QStringLiteral("divider");
        else if (e.kind == ServerEntry::Disconnect)
            lines << QStringLiteral("Disconnect");
        else
            lines << e.icon + u' ' + e.label + QStringLiteral(" #") + QString::number(e.connection);
    }
    return lines;
}

} // namespace

// Checks the shell's pure functions with no window and no server. Each *_data slot feeds rows to
// the test slot of the same name through Qt Test's data-driven mechanism. QFETCH and QTEST read
// the columns of the current row by name.
class HomeShellStateTest : public QObject {
    Q_OBJECT

private slots:
    void destinationsByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("ids");
        // Only the exact role "admin" gets "users", placed between "activity" and "server". The
        // "Admin" row shows that the role is compared case-sensitively and that any other role
        // falls back to the five entries.
        const QStringList five{"data", "query", "console", "activity", "server"};
        const QStringList six{"data", "query", "console", "activity", "users", "server"};
        QTest::newRow("an administrator sees users") << "admin" << six;
        QTest::newRow("an editor does not") << "editor" << five;
        QTest::newRow("a viewer does not") << "viewer" << five;
        QTest::newRow("an unknown role counts as no administrator") << "Admin" << five;
    }
    void destinationsByRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(destinationsFor(role)), ids);
    }

    // badgeText gives an empty text, meaning no badge, for zero and for negative counts. It writes
    // 1 to 99 as they are and caps anything from 100 up at "99+". The rows sit on both sides of
    // each boundary: -3/0/1 and 99/100.
    void badge_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("a negative count is none") << -3 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("seven") << 7 << "7";
        QTest::newRow("the largest shown as it is") << 99 << "99";
        QTest::newRow("a hundred") << 100 << "99+";
        QTest::newRow("many") << 12345 << "99+";
    }
    void badge() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(badgeText(count), text);
    }

    // screenOf maps a destination id and whether the session is in a workspace to a QML file under
    // the screens folder. Data, query and server fall back to the no-workspace page when there is
    // no workspace. Console, activity and users show their own screen either way. An id it does
    // not know maps to the browser.
    void screens_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<QString>("screen");
        const QString noWorkspace = QStringLiteral("shell/NoWorkspacePage.qml");
        QTest::newRow("data") << "data" << true << "browser/BrowserScreen.qml";
        QTest::newRow("query") << "query" << true << "query/QueryScreen.qml";
        QTest::newRow("console") << "console" << true << "console/ConsoleScreen.qml";
        QTest::newRow("activity") << "activity" << true << "activity/ActivityScreen.qml";
        QTest::newRow("users") << "users" << true << "users/UsersScreen.qml";
        QTest::newRow("server") << "server" << true << "server/ServerScreen.qml";
        QTest::newRow("an unknown id browses")
            << "elsewhere" << true << "browser/BrowserScreen.qml";
        QTest::newRow("data without workspace") << "data" << false << noWorkspace;
        QTest::newRow("query without workspace") << "query" << false << noWorkspace;
        QTest::newRow("server without workspace") << "server" << false << noWorkspace;
        QTest::newRow("console without workspace")
            << "console" << false << "console/ConsoleScreen.qml";
        QTest::newRow("activity without workspace")
            << "activity" << false << "activity/ActivityScreen.qml";
        QTest::newRow("users without workspace") << "users" << false << "users/UsersScreen.qml";
    }
    void screens() {
        QFETCH(QString, id);
        QFETCH(bool, inWorkspace);
        QFETCH(QString, screen);
        QCOMPARE(screenOf(id, inWorkspace), screen);
    }

    // A misspelt file in the destinations table would leave its destination
    // blank; every screen the table names is in the program.
    void everyScreenIsInTheProgram() {
        // Both values of inWorkspace are tried for every destination, so the no-workspace fallback
        // file is checked as well as each destination's own screen. The path is looked up in the
        // Qt resource system under the QML module's prefix.
        for (const Destination &d : allDestinations()) {
            for (const bool inWorkspace : {true, false}) {
                const QString file =
                    QStringLiteral(":/qt/qml/Vesk/App/screens/") + screenOf(d.id, inWorkspace);
                QVERIFY2(QFile::exists(file), qPrintable(file));
            }
        }
    }

    // readOnlyNotice stays empty without a workspace, even on a replica. When the user cannot
    // write inside a workspace, the replica text is shown for a replica and the access text
    // otherwise. A writer on a primary server gets no notice.
    void readOnly_data() {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<bool>("replica");
        QTest::addColumn<QString>("notice");
        QTest::newRow("writer") << true << true << false << "";
        QTest::newRow("reader") << false << true << false << "You have read-only access here.";
        QTest::newRow("replica") << false << true << true
                                 << "This server is a replica: it is read-only.";
        QTest::newRow("no workspace, nothing to read") << false << false << false << "";
        QTest::newRow("replica without workspace") << false << false << true << "";
    }
    void readOnly() {
        QFETCH(bool, canWrite);
        QFETCH(bool, inWorkspace);
        QFETCH(bool, replica);
        QFETCH(QString, notice);
        QCOMPARE(readOnlyNotice(canWrite, inWorkspace, replica), notice);
    }

    void encryption_data() {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("plain to this computer shows nothing") << false << "localhost"
                                                              << "" << false << ""
                                                              << ""
                                                              << "" << Tone::Muted;
        QTest::newRow("plain to 127.0.0.2 shows nothing") << false << "127.0.0.2"
                                                          << "" << false << ""
                                                          << ""
                                                          << "" << Tone::Muted;
        QTest::newRow("plain to another computer")
            << false << "db.example.com"
            << "" << true << "Not encrypted"
            << "lock_open"
            << "The connection is not encrypted" << Tone::Warning;
        QTest::newRow("tls with a fingerprint") << true << "db.example.com"
                                                << "AB:CD" << true << "Encrypted"
                                                << "lock"
                                                << "Certificate SHA-256: AB:CD" << Tone::Success;
        QTest::newRow("tls to this computer still shows")
            << true << "localhost"
            << "" << true << "Encrypted"
            << "lock"
            << "Certificate SHA-256: -" << Tone::Success;
    }
    void encryption() {
        QFETCH(bool, tls);
        QFETCH(QString, host);
        QFETCH(QString, fingerprint);
        // Each QTEST compares one field of the indicator with the column of the same name in the
        // current row, so a failure names the field that differs.
        const EncryptionIndicator indicator = encryptionIndicator(tls, host, fingerprint);
        QTEST(indicator.shown, "shown");
        QTEST(indicator.text, "text");
        QTEST(indicator.icon, "icon");
        QTEST(indicator.tip, "tip");
        QTEST(indicator.tone, "tone");
    }

    // The banner and the address are joined by a middle dot with two spaces on each side.
    // theStatusBar checks the same join in the running window against the session's own banner and
    // address.
    void serverLineHasTwoSpacesAroundTheDot() {
        QCOMPARE(serverLine("VazaRI 2.1.0", "localhost:2911"),
                 QString::fromUtf8("VazaRI 2.1.0  \u00B7  localhost:2911"));
    }

    // switcherEntries puts a header, with the project upper-cased, above each unbroken run of
    // workspaces of one project. A workspace without a project ends the run, so the same project
    // after a gap gets a second header. Administrators get a divider and the create entry, even
    // with no workspaces. A current name that matches no workspace, such as "none" or "", marks
    // nothing.
    void switcherMenu_data() {
        QTest::addColumn<QList<WorkspaceInfo>>("workspaces");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("lines");
        const QString travel = QStringLiteral("travel");
        QTest::newRow("one header above a project's run, none above the next")
            << QList<WorkspaceInfo>{workspace("travel.places", "write", travel),
                                    workspace("travel.trips", "read", travel), workspace("default")}
            << "default" << false
            << QStringList{"header TRAVEL", "- travel.places", "- travel.trips [read]",
                           "* default"};
        QTest::newRow("a project again after a gap gets a header again")
            << QList<WorkspaceInfo>{workspace("a.one", "write", "a"), workspace("plain"),
                                    workspace("a.two", "write", "a")}
            << "none" << false
            << QStringList{"header A", "- a.one", "- plain", "header A", "- a.two"};
        QTest::newRow("two projects one after the other")
            << QList<WorkspaceInfo>{workspace("a.one", "write", "a"),
                                    workspace("b.one", "write", "b")}
            << "" << false << QStringList{"header A", "- a.one", "header B", "- b.one"};
        QTest::newRow("an administrator may create, below a divider")
            << QList<WorkspaceInfo>{workspace("default")} << "default" << true
            << QStringList{"* default", "divider", "new"};
        QTest::newRow("an administrator with nothing to reach may still create")
            << QList<WorkspaceInfo>{} << "" << true << QStringList{"divider", "new"};
        QTest::newRow("no workspace, no administrator: an empty menu")
            << QList<WorkspaceInfo>{} << "" << false << QStringList{};
    }
    void switcherMenu() {
        QFETCH(QList<WorkspaceInfo>, workspaces);
        QFETCH(QString, current);
        QFETCH(bool, admin);
        QTEST(describe(switcherEntries(workspaces, current, admin)), "lines");
    }

    void newWorkspaceEntryCannotBeAWorkspace() {
        // Both workspaces have no project, so no header comes first. Entry 0 is the current
        // workspace, entry 1 is the other one, and the last entry is the create entry. The create
        // entry's value must differ from the value of a workspace actually named "new", or
        // choosing it would select that workspace.
        const QList<SwitcherEntry> entries =
            switcherEntries({workspace("new"), workspace("\\0new")}, "new", true);
        QCOMPARE(entries.last().kind, SwitcherEntry::NewWorkspace);
        QCOMPARE(entries.last().label, QStringLiteral("New workspace..."));
        QCOMPARE(vesk::switcherChoice(entries.last().value, "new"), SwitcherChoice::Create);
        QCOMPARE(vesk::switcherChoice(entries.at(0).value, "new"), SwitcherChoice::Nothing);
        QCOMPARE(vesk::switcherChoice(entries.at(1).value, "new"), SwitcherChoice::Switch);
    }

    // switcherChoice returns Nothing when the value equals the current workspace and Switch for
    // any other workspace, including from no workspace (empty current). It returns Create only for
    // newWorkspaceValue.
    void choosingAMenuValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("choice");
        QTest::newRow("the current workspace sends nothing")
            << "default"
            << "default" << int(SwitcherChoice::Nothing);
        QTest::newRow("another one switches") << "other"
                                              << "default" << int(SwitcherChoice::Switch);
        QTest::newRow("from no workspace") << "default"
                                           << "" << int(SwitcherChoice::Switch);
        QTest::newRow("new workspace")
            << newWorkspaceValue << "default" << int(SwitcherChoice::Create);
    }
    void choosingAMenuValue() {
        QFETCH(QString, value);
        QFETCH(QString, current);
        QTEST(int(vesk::switcherChoice(value, current)), "choice");
    }

    // newWorkspacePrompt gives a version-2 server the project.name explanation and hint. A
    // version-1 server gets the shorter text and a character-set hint. Title, confirm label and
    // non-secret input are the same for both.
    void newWorkspaceTexts_data() {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("hint");
        QTest::newRow("version 2 names projects")
            << true
            << "A workspace is an independent database with its own keys. Inside a project, name "
               "it project.name (travel.places); the project must exist (project create travel, "
               "in the Console)."
            << "Name, or project.name";
        QTest::newRow("version 1")
            << false << "A workspace is an independent database with its own keys."
            << "Name (letters, digits, _ and -)";
    }
    void newWorkspaceTexts() {
        QFETCH(bool, v2);
        const TextPrompt::Text text = newWorkspacePrompt(v2);
        QCOMPARE(text.title, QStringLiteral("New workspace"));
        QCOMPARE(text.confirmLabel, QStringLiteral("Create"));
        QVERIFY(!text.secret);
        QTEST(text.message, "message");
        QTEST(text.hint, "hint");
        // The created message quotes the name exactly as given.
        QCOMPARE(workspaceCreatedMessage("team"), QStringLiteral("Workspace \"team\" created."));
    }

    void serversMenu_data() {
        QTest::addColumn<QList<SavedConnection>>("saved");
        QTest::addColumn<QStringList>("lines");
        const SavedConnection inUse{"localhost", 2911, "vesk", false};
        QTest::newRow("only the one in use: Disconnect alone")
            << QList<SavedConnection>{inUse} << QStringList{"Disconnect"};
        QTest::newRow("two, one in use: the other, a divider, Disconnect")
            << QList<SavedConnection>{{"db.example.com", 2911, "ann", true}, inUse}
            << QStringList{"cloud ann@db.example.com:2911 #0", "divider", "Disconnect"};
        QTest::newRow("another port or user is another connection")
            << QList<SavedConnection>{inUse,
                                      {"localhost", 2912, "vesk", false},
                                      {"localhost", 2911, "ann", false},
                                      {"127.0.0.1", 2911, "vesk", false}}
            << QStringList{"computer vesk@localhost:2912 #1", "computer ann@localhost:2911 #2",
                           "computer vesk@127.0.0.1:2911 #3", "divider", "Disconnect"};
        QTest::newRow("nothing remembered")
            << QList<SavedConnection>{} << QStringList{"Disconnect"};
        QTest::newRow("one remembered, not in use: no divider for a single one")
            << QList<SavedConnection>{{"10.0.0.5", 2911, "vesk", false}}
            << QStringList{"cloud vesk@10.0.0.5:2911 #0", "Disconnect"};
    }
    void serversMenu() {
        QFETCH(QList<SavedConnection>, saved);
        QTEST(describe(serverEntries(saved, "localhost", 2911, "vesk")), "lines");
    }

    // avatarInitial upper-cases the first character, also outside ASCII ("é" gives "É"), and gives
    // "?" for an empty name. A character outside the basic plane is two UTF-16 units, and both are
    // kept rather than half a surrogate pair.
    void avatar_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("initial");
        QTest::newRow("a name") << "ann"
                                << "A";
        QTest::newRow("already capital") << "Vesk"
                                         << "V";
        QTest::newRow("no name") << ""
                                 << "?";
        QTest::newRow("accented") << QString::fromUtf8("élise") << QString::fromUtf8("É");
        QTest::newRow("outside the basic plane kept whole")
            << QString::fromUtf8("\U0001D4D0bc") << QString::fromUtf8("\U0001D4D0");
    }
    void avatar() {
        QFETCH(QString, user);
        QTEST(avatarInitial(user), "initial");
    }

    void passwordTexts() {
        // The prompt is built from a SavedConnection: its host goes into the title, and its user,
        // host and port into the message.
        const TextPrompt::Text text = passwordPrompt({"db.example.com", 2913, "ann", true});
        QCOMPARE(text.title, QStringLiteral("Connect to db.example.com"));
        QCOMPARE(text.message, QStringLiteral("Password of ann on db.example.com:2913"));
        QCOMPARE(text.hint, QStringLiteral("Password"));
        QCOMPARE(text.confirmLabel, QStringLiteral("Connect"));
        QCOMPARE(text.icon, QStringLiteral("key"));
        // Names that look like placeholders are shown as typed.
        const TextPrompt::Text odd = passwordPrompt({"fe80::1%2", 2913, "ann%1", true});
        QCOMPARE(odd.message, QStringLiteral("Password of ann%1 on fe80::1%2:2913"));
        QVERIFY(text.secret);
    }

    void noWorkspaceTexts() {
        // noWorkspaceMessage picks its text by the number of reachable workspaces. Zero gets the
        // text about grants, and two gets the text about choosing. workspaceIcon maps "read" to
        // "visibility" and "write" to "folder".
        QCOMPARE(noWorkspaceMessage(0),
                 QStringLiteral("This account cannot reach any workspace. An administrator gives "
                                "access in the Users screen (grant)."));
        QCOMPARE(noWorkspaceMessage(2),
                 QStringLiteral("Choose the workspace to work in. An administrator can make one "
                                "the default, so that this account lands in it."));
        QCOMPARE(workspaceIcon("read"), QStringLiteral("visibility"));
        QCOMPARE(workspaceIcon("write"), QStringLiteral("folder"));
    }

    // A prompt that goes away unanswered answers nothing; one answered with
    // empty text answers the empty text.
    void promptAnswers() {
        // The owner QObject is passed to askText for each prompt. The answer starts as "unset", so
        // an answer that is never written shows up as a mismatch. The lambda is a coroutine: it
        // runs until askText suspends, and QTRY_VERIFY then spins the event loop until the
        // coroutine resumes and sets done.
        QObject owner;
        std::optional<QString> answer = QStringLiteral("unset");
        bool done = false;
        auto wait = [&](TextPrompt::Text text,
                        std::function<void(TextPrompt *)> act) -> QCoro::Task<void> {
            answer = co_await askText(&owner, std::move(text), std::move(act));
            done = true;
        };
        // An empty submission gives an engaged optional holding the empty string, not nullopt, so
        // the caller can tell "answered blank" from "refused".
        wait({}, [](TextPrompt *p) { p->submit(QString()); });
        QTRY_VERIFY(done);
        QCOMPARE(answer, std::optional<QString>(QString()));

        done = false;
        // answer(false) is a refusal and resolves to nullopt.
        wait({}, [](TextPrompt *p) { p->answer(false); });
        QTRY_VERIFY(done);
        QCOMPARE(answer, std::nullopt);

        done = false;
        // Two submissions in a row: only the first one becomes the answer.
        wait({}, [](TextPrompt *p) {
            p->submit("first");
            p->submit("second");
        });
        QTRY_VERIFY(done);
        QCOMPARE(answer, std::optional<QString>("first"));

        done = false;
        // act runs before askText first suspends, which is why open is already set right after
        // wait returns. Deleting the prompt while it is awaited must still resume the coroutine,
        // with nullopt.
        TextPrompt *open = nullptr;
        wait({}, [&](TextPrompt *p) { open = p; });
        QVERIFY(open);
        delete open;
        QTRY_VERIFY(done);
        QCOMPARE(answer, std::nullopt);
    }
};

// A QCoreApplication main with no window, since none of these functions needs one.
QTEST_GUILESS_MAIN(HomeShellStateTest)
#include "home_shell_state_test.moc"
