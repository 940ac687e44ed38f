// The home shell as it runs: the real views of the program, connected to
// development servers run as child processes, navigated, switched between
// workspaces and servers through the sidebar's menus and dialogs.

#include "gui_support.h"
#include "protocol/wait_for.h"
#include "screens/shell/account_panel_state.h"
#include "screens/shell/home_shell_state.h"
#include "screens/shell/no_workspace_state.h"
#include "screens/shell/status_bar_state.h"
#include "screens/shell/workspace_switcher_state.h"
#include "state/saved_connections.h"
#include "support/devserver_process.h"
#include "theme.h"

#include <QSignalSpy>
#include <QTcpServer>

using namespace vesk;
using namespace vesk::test;

namespace {

constexpr auto localhost = "127.0.0.1";

// A request to this computer with no TLS. theStatusBarOfAnEncryptedConnection turns TLS on and
// sets askTrust on the result.
ConnectRequest requestTo(quint16 port, const QString &user = QStringLiteral("vesk"),
                         const QString &password = {}) {
    return ConnectRequest{QString::fromLatin1(localhost), port, user, password, false, {}};
}

// Runs the same connect step the app uses and waits for it with waitFor. The caller owns the
// resulting session until it hands it on.
std::unique_ptr<Session> connectTo(quint16 port, const QString &user = QStringLiteral("vesk"),
                                   const QString &password = {}) {
    return vesk::waitFor(VeskStudioAppState::connectToServer(requestTo(port, user, password)));
}

// A port on which nothing listens.
quint16 closedPort() {
    // Listening on port 0 lets the system choose a free port. The probe is destroyed on return,
    // which closes it, so nothing listens there when a test dials it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Types into whatever has the focus, key by key.
void typeText(const AppWindow &w, const QString &text) {
    // Each character is sent as its Latin-1 key, so only such text types correctly. The texts
    // typed here are plain ASCII.
    for (const QChar c : text)
        QTest::keyClick(w.window(), c.toLatin1());
}

// The demo accounts of the development server.
const QString annPassword = QStringLiteral("ann-demo-2911");
const QString bobPassword = QStringLiteral("bob-demo-2911");

} // namespace

// Each test starts its own development server process and a fresh AppWindow. init clears the
// scratch preferences first, so remembered connections never carry over from one test to the next.
class HomeShellTest : public QObject {
    Q_OBJECT

    // Signs in the way the connect screen does and waits for the shell.
    static Session *signIn(AppWindow &w, quint16 port, const QString &user = QStringLiteral("vesk"),
                           const QString &password = {}) {
        // The session is created outside the window and handed to the app state with attach, which
        // takes ownership. The returned raw pointer is only used while the app holds that session.
        // The wait, up to 5 s, needs both the shown homeShell view and its state object.
        std::unique_ptr<Session> session = connectTo(port, user, password);
        Session *shown = session.get();
        w.app()->attach(std::move(session));
        if (!QTest::qWaitFor([&] { return w.shows("homeShell") && shell(w); }, 5000))
            qFatal("the home shell did not appear");
        return shown;
    }

    // Looked up anew on every call, because the shell is rebuilt when the session changes.
    // switchingToAnotherServerAndBack shows the old shell being destroyed.
    static HomeShellState *shell(const AppWindow &w) {
        return named<HomeShellState>(w, QStringLiteral("homeShellState"));
    }

    // The navigation entries on screen, top to bottom.
    static QStringList navigation(const AppWindow &w) {
        // Only visible "nav_<id>" items are kept, and they are sorted by their y position in the
        // scene. The order is then the one on screen, not the one in the object tree. mid(4) drops
        // the "nav_" prefix.
        QList<QQuickItem *> items;
        for (QObject *o : everythingUnder(w.scene())) {
            auto *item = qobject_cast<QQuickItem *>(o);
            if (item && item->objectName().startsWith(u"nav_") && item->isVisible())
                items << item;
        }
        std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        QStringList ids;
        for (QQuickItem *item : items)
            ids << item->objectName().mid(4);
        return ids;
    }

    // The visible view in a destination's slot, found by its objectName.
    static QQuickItem *inSlot(const AppWindow &w, const QString &id, const QString &name) {
        // Each destination has a "slot_<id>" item holding its screen. Searching only under that
        // slot keeps a name used by several screens tied to this destination.
        QQuickItem *slot = w.item(QStringLiteral("slot_") + id);
        return slot ? named<QQuickItem>(slot, name) : nullptr;
    }

    // A slot's visibility is what marks its destination as the one on view.
    static bool slotShown(const AppWindow &w, const QString &id) {
        QQuickItem *slot = w.item(QStringLiteral("slot_") + id);
        return slot && slot->isVisible();
    }

    // The lines of an open shell menu, top to bottom.
    static QList<QQuickItem *> menuEntries(QObject *menu) {
        QList<QQuickItem *> entries;
        // A menu line is an item whose name starts with "menu_" and which carries an "entry"
        // property. This leaves out the line's own children, and the lines are sorted by their y
        // inside the menu's content.
        for (QObject *o : everythingUnder(menu->property("contentItem").value<QQuickItem *>())) {
            auto *item = qobject_cast<QQuickItem *>(o);
            if (item && item->objectName().startsWith(u"menu_") &&
                item->property("entry").isValid())
                entries << item;
        }
        std::sort(entries.begin(), entries.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return entries;
    }

    // A field of a menu line's entry: a row of the state's list model.
    static QString entryField(QQuickItem *line, const char *field) {
        // The entry may be a QObject row of the state's model or a plain map. Both are read by
        // field name, and a missing field gives an empty string.
        const QVariant entry = line->property("entry");
        if (QObject *row = entry.value<QObject *>())
            return row->property(field).toString();
        return entry.toMap().value(QString::fromLatin1(field)).toString();
    }

    // The labels of a shell menu's items and headers, in order ("# TRAVEL",
    // "default", "travel.flights [read]", "---" for a divider).
    static QStringList menuLines(QObject *menu) {
        // The format differs from describe in the state test because it reads the live model's
        // kind, label and tag fields rather than SwitcherEntry values.
        QStringList lines;
        const QList<QQuickItem *> entries = menuEntries(menu);
        for (QQuickItem *e : entries) {
            const QString kind = entryField(e, "kind");
            const QString label = entryField(e, "label");
            const QString tag = entryField(e, "tag");
            if (kind == u"divider")
                lines << QStringLiteral("---");
            else if (kind == u"header")
                lines << QStringLiteral("# ") + label;
            else
                lines << label + (tag.isEmpty() ? QString() : QStringLiteral(" [") + tag + u']');
        }
        return lines;
    }

    static QQuickItem *menuItem(QObject *menu, const QString &label) {
        // The first line whose label matches. Returns nullptr when there is none, and
        // AppWindow::click then fails with "nothing to click".
        for (QQuickItem *item : menuEntries(menu)) {
            if (entryField(item, "label") == label)
                return item;
        }
        return nullptr;
    }

    static QObject *openWorkspaceMenu(const AppWindow &w) {
        // Waits up to 3 s for the menu's "opened" property, which becomes true once it has opened,
        // rather than just "visible". A timeout gives nullptr so the caller's QVERIFY fails.
        w.click(QStringLiteral("workspaceButton"));
        QObject *menu = named(w, QStringLiteral("workspaceMenu"));
        if (!QTest::qWaitFor([&] { return menu && menu->property("opened").toBool(); }, 3000))
            return nullptr;
        return menu;
    }

    static QObject *openServersMenu(const AppWindow &w) {
        w.click(QStringLiteral("serversButton"));
        QObject *menu = named(w, QStringLiteral("serversMenu"));
        if (!QTest::qWaitFor([&] { return menu && menu->property("opened").toBool(); }, 3000))
            return nullptr;
        return menu;
    }

    // The prompt dialog of the shell when it is open.
    static QObject *prompt(const AppWindow &w) {
        // A dialog object may exist while closed, so only a visible one counts as the open prompt.
        QObject *dialog = named(w, QStringLiteral("promptDialog"));
        return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
    }
    static QQuickItem *inPrompt(const AppWindow &w, const QString &name) {
        QObject *dialog = prompt(w);
        return dialog
                   ? named<QQuickItem>(dialog->property("contentItem").value<QQuickItem *>(), name)
                   : nullptr;
    }

    static QString message(const AppWindow &w) {
        auto *host = named(w, QStringLiteral("messageHost"));
        // The host can keep its last text after it hides, so only the text of a shown message
        // counts. Otherwise the result is empty.
        return host && host->property("shown").toBool() ? host->property("text").toString()
                                                        : QString();
    }

    // An administrator's own session beside the window, to change the server.
    static void administer(quint16 port, const QString &command) {
        // A second connection as the default administrator, with no password, used to change the
        // server while the window's own session stays open. Closing the client and disposing of
        // the session afterwards leaves only the window's session connected.
        std::unique_ptr<Session> admin = connectTo(port);
        vesk::waitFor(admin->run(command));
        admin->client()->close();
        admin->dispose();
    }

private slots:
    // Runs before every test function, so each one starts with no remembered connections and no
    // other saved preferences.
    void init() { clearPreferences(); }

    // The administrator "vesk" signs in with no password, while ann and bob use the demo
    // passwords.
    void destinationsFollowTheRole_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("destinations");
        const QStringList five{"data", "query", "console", "activity", "server"};
        QTest::newRow("administrator")
            << "vesk"
            << "" << QStringList{"data", "query", "console", "activity", "users", "server"};
        QTest::newRow("editor") << "ann" << annPassword << five;
        QTest::newRow("viewer") << "bob" << bobPassword << five;
    }
    void destinationsFollowTheRole() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // The server process is held in a local, so it lives until the end of the test function.
        auto server = startDemoServerProcess();
        AppWindow w;
        signIn(w, server->port(), user, password);
        QTEST(navigation(w), "destinations");
        // The start destination is on view and built; nothing else is.
        QCOMPARE(shell(w)->page(), QStringLiteral("data"));
        // Screens are built lazily: after sign-in only "data" is built, and the console slot's
        // loaded item is still null.
        QCOMPARE(shell(w)->built(), QStringList{"data"});
        QVERIFY(slotShown(w, "data"));
        QVERIFY(!w.item("slot_console")->property("item").value<QObject *>());
    }

    void aLoweredRoleOnUsersMovesToData() {
        // The server is started with an extra administrator account, boss, who can sign in with
        // the password given in the same argument.
        auto server = startDemoServerProcess({"--account", "boss:admin:boss-pw"});
        AppWindow w;
        Session *session = signIn(w, server->port(), "boss", "boss-pw");
        w.click("nav_users");
        QTRY_VERIFY(slotShown(w, "users"));
        QCOMPARE(shell(w)->page(), QStringLiteral("users"));

        // The role is lowered from outside, and session->load() rereads it. The shell must then
        // leave "users", which editors do not see, move to "data", hide the users slot and drop
        // the users screen from the built ones.
        administer(server->port(), "modify user boss role editor");
        vesk::waitFor(session->load());
        QCOMPARE(session->role(), QStringLiteral("editor"));
        QCOMPARE(shell(w)->page(), QStringLiteral("data"));
        QTRY_VERIFY(slotShown(w, "data"));
        QVERIFY(!slotShown(w, "users"));
        QVERIFY(!navigation(w).contains("users"));
        QVERIFY(!shell(w)->built().contains("users"));
    }

    void screensKeepTheirStateAcrossNavigation() {
        auto server = startDemoServerProcess();
        AppWindow w;
        signIn(w, server->port());
        // faded is counted on each navigation click. The last click, on the destination already on
        // view, still adds one (3), while the work area's opacity stays 1.
        QSignalSpy fades(shell(w), &HomeShellState::faded);

        w.click("nav_console");
        QTRY_VERIFY(inSlot(w, "console", "consoleInput"));
        QCOMPARE(fades.count(), 1);
        // A QPointer, so that a console screen destroyed in between would read as null and fail
        // the comparisons below instead of comparing a dead address.
        QPointer<QQuickItem> console = inSlot(w, "console", "consoleScreen");
        auto *consoleState = named(console.data(), "consoleState");
        w.type("consoleInput", "workspace list");
        w.pressEnterIn("consoleInput");
        QTRY_COMPARE(consoleState->property("historyLength").toInt(), 1);
        // Waits for the command to finish before typing the unsent text, so the kept input is
        // checked after the run's reply has been handled.
        QTRY_VERIFY(!consoleState->property("busy").toBool());
        w.type("consoleInput", "half typed");

        w.click("nav_data");
        QTRY_VERIFY(slotShown(w, "data"));
        QVERIFY(!slotShown(w, "console"));
        QCOMPARE(fades.count(), 2);
        // The new screen fades in from transparent.
        QVERIFY(w.item("workArea")->opacity() < 1);
        QTRY_COMPARE(w.item("workArea")->opacity(), 1.0);

        w.click("nav_console");
        QTRY_VERIFY(slotShown(w, "console"));
        QCOMPARE(inSlot(w, "console", "consoleScreen"), console.data());
        QCOMPARE(consoleState->property("historyLength").toInt(), 1);
        QCOMPARE(consoleState->property("input").toString(), QStringLiteral("half typed"));
        QCOMPARE(shell(w)->built(), (QStringList{"data", "console"}));

        // The destination already on view: no fade, nothing rebuilt.
        QTRY_COMPARE(w.item("workArea")->opacity(), 1.0);
        w.click("nav_console");
        // Lets the click be handled before the counts and opacity are read.
        QCoreApplication::processEvents();
        QCOMPARE(fades.count(), 3);
        QCOMPARE(w.item("workArea")->opacity(), 1.0);
        QCOMPARE(inSlot(w, "console", "consoleScreen"), console.data());
    }

    // bob has workspaces but lands in none. loner is created by the server argument with no access
    // to any workspace, so his page shows no buttons.
    void aSessionInNoWorkspaceShowsTheNoWorkspacePage_data() {
        QTest::addColumn<QStringList>("serverArguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("with workspaces to choose")
            << QStringList{} << "bob" << bobPassword
            << "Choose the workspace to work in. An administrator can make one the default, so "
               "that this account lands in it."
            << QStringList{"default", "travel.flights"};
        QTest::newRow("without any")
            << QStringList{"--account", "loner:editor:loner-pw"} << "loner"
            << "loner-pw"
            << "This account cannot reach any workspace. An administrator gives access in the "
               "Users screen (grant)."
            << QStringList{};
    }
    void aSessionInNoWorkspaceShowsTheNoWorkspacePage() {
        QFETCH(QStringList, serverArguments);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, buttons);
        auto server = startDemoServerProcess(serverArguments);
        AppWindow w;
        Session *session = signIn(w, server->port(), user, password);
        QVERIFY(!session->inWorkspace());
        QCOMPARE(w.textOf("currentWorkspace"), QStringLiteral("None"));

        // Data, query and server show the no-workspace page in their slot. Console and activity
        // show their own screens.
        for (const QString id : {"data", "query", "server", "console", "activity"}) {
            w.click("nav_" + id);
            QTRY_VERIFY(slotShown(w, id));
            const bool noWorkspace = id == u"data" || id == u"query" || id == u"server";
            QCOMPARE(bool(inSlot(w, id, "noWorkspacePage")), noWorkspace);
        }
        w.click("nav_data");
        QTRY_VERIFY(slotShown(w, "data"));
        auto *state = named<NoWorkspaceState>(w.item("slot_data"), "noWorkspaceState");
        QVERIFY(state);
        QCOMPARE(state->title(), QStringLiteral("No workspace yet"));
        QTEST(state->message(), "message");
        QStringList shown;
        for (QObject *o : everythingUnder(w.item("slot_data"))) {
            if (o->objectName().startsWith(u"workspaceChoice_"))
                shown << o->property("text").toString();
        }
        // The buttons are sorted before comparing, because everythingUnder returns them in tree
        // order, not screen order.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, buttons);
        QVERIFY(!w.shows("readOnlyNotice"));

        // With no workspace to choose, the rest of the test has nothing to click.
        if (buttons.isEmpty())
            return;
        // Choosing a workspace replaces the page by the real screen.
        w.click(inSlot(w, "data", "workspaceChoice_default"));
        QTRY_COMPARE(session->workspace(), QStringLiteral("default"));
        QTRY_VERIFY(!inSlot(w, "data", "noWorkspacePage"));
        QVERIFY(inSlot(w, "data", "browserScreen"));
        QCOMPARE(w.textOf("currentWorkspace"), QStringLiteral("default"));
        // Bob only reads there.
        QTRY_VERIFY(w.shows("readOnlyNotice"));
        QCOMPARE(w.textOf("readOnlyNotice"), QStringLiteral("You have read-only access here."));
    }

    // The administrator sees every workspace with write access plus the create entry below a
    // divider. bob sees only the workspaces he can read, each tagged [read], and cannot create.
    void theWorkspaceMenuGroupsProjects_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("administrator")
            << "vesk"
            << "" << QStringList{"default",       "# TRAVEL", "travel.flights",
                                 "travel.hotels", "---",      "New workspace..."};
        QTest::newRow("viewer") << "bob" << bobPassword
                                << QStringList{"default [read]", "# TRAVEL",
                                               "travel.flights [read]"};
    }
    void theWorkspaceMenuGroupsProjects() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto server = startDemoServerProcess();
        AppWindow w;
        signIn(w, server->port(), user, password);
        QObject *menu = openWorkspaceMenu(w);
        QVERIFY(menu);
        QTEST(menuLines(menu), "lines");
    }

    void choosingWorkspacesInTheMenu() {
        auto server = startDemoServerProcess();
        AppWindow w;
        Session *session = signIn(w, server->port());
        QCOMPARE(w.textOf("currentWorkspace"), QStringLiteral("default"));
        // The revision is kept so that re-choosing the current workspace can be shown to change
        // nothing.
        const int revision = session->revision();

        // The current one: nothing is sent, nothing changes.
        QObject *menu = openWorkspaceMenu(w);
        w.click(menuItem(menu, "default"));
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCoreApplication::processEvents();
        QCOMPARE(session->revision(), revision);
        // A pending count of zero shows that no request went to the server.
        QCOMPARE(session->client()->pendingCount(), 0);

        menu = openWorkspaceMenu(w);
        w.click(menuItem(menu, "travel.hotels"));
        QTRY_COMPARE(session->workspace(), QStringLiteral("travel.hotels"));
        // The revision rises once the reload has subscribed, a reply later.
        QTRY_VERIFY(session->revision() > revision);
        QTRY_COMPARE(w.textOf("currentWorkspace"), QStringLiteral("travel.hotels"));
        QVERIFY(message(w).isEmpty()); // no success text for a switch

        // A refusal is shown, and the session stays where it was.
        auto *switcher = named<WorkspaceSwitcherState>(w, "workspaceSwitcherState");
        QVERIFY(!vesk::waitFor(switcher->chooseTask("nowhere")));
        QCOMPARE(message(w), QStringLiteral("no workspace named \"nowhere\""));
        QCOMPARE(session->workspace(), QStringLiteral("travel.hotels"));
    }

    // The server reports the version given here. The shell shows the project explanation and hint
    // for 2.1.0, and the shorter texts for 1.4.0.
    void creatingAWorkspaceSendsTheTrimmedName_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("hint");
        QTest::newRow("version 2")
            << "2.1.0"
            << "A workspace is an independent database with its own keys. Inside a project, name "
               "it project.name (travel.places); the project must exist (project create travel, "
               "in the Console)."
            << "Name, or project.name";
        QTest::newRow("version 1") << "1.4.0"
                                   << "A workspace is an independent database with its own keys."
                                   << "Name (letters, digits, _ and -)";
    }
    void creatingAWorkspaceSendsTheTrimmedName() {
        QFETCH(QString, version);
        auto server = startDemoServerProcess({"--version", version});
        AppWindow w;
        Session *session = signIn(w, server->port());

        QObject *menu = openWorkspaceMenu(w);
        w.click(menuItem(menu, "New workspace..."));
        QTRY_VERIFY(prompt(w));
        // The tap chose the menu line only, not the navigation entry beneath it.
        QCOMPARE(shell(w)->page(), QStringLiteral("data"));
        QCOMPARE(inPrompt(w, "promptTitle")->property("text").toString(),
                 QStringLiteral("New workspace"));
        QTEST(inPrompt(w, "promptMessage")->property("text").toString(), "explanation");
        QQuickItem *field = inPrompt(w, "promptField");
        QTEST(field->property("placeholderText").toString(), "hint");
        QTRY_VERIFY(field->hasActiveFocus());
        // The spaces around the name must be trimmed: the session ends up in "team", not "  team
        // ".
        typeText(w, "  team  ");
        w.click(inPrompt(w, "confirmButton"));

        QTRY_COMPARE(session->workspace(), QStringLiteral("team"));
        QTRY_COMPARE(message(w), QStringLiteral("Workspace \"team\" created."));
        // The session's workspace list, reloaded after the creation, now holds "team".
        QVERIFY(std::any_of(session->workspaces().begin(), session->workspaces().end(),
                            [](const WorkspaceInfo &i) { return i.name == u"team"; }));
        QTRY_VERIFY(!prompt(w));
        QTRY_COMPARE(w.textOf("currentWorkspace"), QStringLiteral("team"));
    }

    // The menu line that opened the prompt is gone with its menu; Escape gives
    // the focus back to the switcher, where the keyboard user started.
    void thePromptOfAMenuLineGivesTheFocusBackToItsMenusButton() {
        auto server = startDemoServerProcess();
        AppWindow w;
        signIn(w, server->port());
        QQuickItem *button = w.item(QStringLiteral("workspaceButton"));
        // Keyboard only: Space opens the menu from the focused button, End moves the focus to the
        // last line ("New workspace..."), and Return activates it.
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window(), Qt::Key_Space);
        QObject *menu = named(w, QStringLiteral("workspaceMenu"));
        QTRY_VERIFY(menu && menu->property("opened").toBool());
        QTest::keyClick(w.window(), Qt::Key_End);
        QTRY_VERIFY(menuItem(menu, "New workspace...")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(prompt(w));
        QTRY_VERIFY(inPrompt(w, "promptField")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!prompt(w));
        QTRY_VERIFY(button->hasActiveFocus());
    }

    void aBlankNameCreatesNothing() {
        auto server = startDemoServerProcess();
        AppWindow w;
        Session *session = signIn(w, server->port());
        // Count, revision and the prompted signal are recorded so that a blank submission can be
        // shown to send and change nothing.
        const qsizetype before = session->workspaces().size();
        const int revision = session->revision();
        auto *switcher = named<WorkspaceSwitcherState>(w, "workspaceSwitcherState");
        QSignalSpy prompted(switcher, &WorkspaceSwitcherState::prompted);
        // The outcome is shared with the coroutine, not borrowed from this
        // frame, so a failed check here leaves nothing dangling behind.
        auto outcome = std::make_shared<std::optional<bool>>();
        // The lambda coroutine is called at once and runs until the prompt suspends it. Its Task
        // is dropped, and the shared_ptr copy it holds keeps the outcome alive until it writes it.
        [](WorkspaceSwitcherState *state,
           std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            *out = co_await state->createTask();
        }(switcher, outcome);
        QTRY_VERIFY(prompt(w));
        QCOMPARE(prompted.count(), 1);
        QTRY_VERIFY(inPrompt(w, "promptField")->hasActiveFocus());
        // Only spaces: trimmed to nothing, so createTask resolves to false. The prompt closes
        // without a request or a message.
        typeText(w, "   ");
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(outcome->has_value());
        QVERIFY(!outcome->value());
        QTRY_VERIFY(!prompt(w));
        QCOMPARE(session->client()->pendingCount(), 0);
        QCOMPARE(session->revision(), revision);
        // Reloads from the server to confirm no workspace was created there either.
        vesk::waitFor(session->load());
        QCOMPARE(session->workspaces().size(), before);
        QVERIFY(message(w).isEmpty());
    }

    void theUnreadBadgeClearsWhileActivityIsOnView() {
        auto server = startDemoServerProcess();
        AppWindow w;
        Session *session = signIn(w, server->port());
        // Waits for the requests of sign-in to settle, so that alerts raised by them are marked
        // read before counting starts.
        QTRY_COMPARE(session->client()->pendingCount(), 0);
        session->markActivityRead(); // whatever the first health check raised
        // Reads the badge text only while the badge item is visible, and an empty string
        // otherwise.
        auto badge = [&] {
            QQuickItem *nav = w.item("nav_activity");
            auto *text = named<QQuickItem>(nav, "badgeText");
            return named<QQuickItem>(nav, "badge")->isVisible() ? text->property("text").toString()
                                                                : QString();
        };
        QCOMPARE(badge(), QString());
        // 7 alerts and then 93 more make 100, one past the largest count shown as it is, so the
        // badge reads "99+".
        for (int i = 0; i < 7; ++i)
            session->record(ActivityItem::make("warning", "Alert"));
        QCOMPARE(badge(), QStringLiteral("7"));
        for (int i = 0; i < 93; ++i)
            session->record(ActivityItem::make("warning", "Alert"));
        QCOMPARE(session->unreadAlerts(), 100);
        QCOMPARE(badge(), QStringLiteral("99+"));
        // A change is no alert.
        session->record(ActivityItem::make("change", "set a"));
        QCOMPARE(session->unreadAlerts(), 100);

        // The swap spy proves that the unread count drops only after a frame showing the activity
        // screen has been drawn.
        QSignalSpy swapped(w.window(), &QQuickWindow::frameSwapped);
        w.click("nav_activity");
        // Not during the build: only once the frame showing it is drawn.
        QCOMPARE(session->unreadAlerts(), 100);
        QTRY_COMPARE(session->unreadAlerts(), 0);
        QVERIFY(swapped.count() > 0);
        QCOMPARE(badge(), QString());

        // While activity is on view, a new alert is marked read at once.
        session->record(ActivityItem::make("danger", "Another"));
        QTRY_COMPARE(session->unreadAlerts(), 0);

        w.click("nav_data");
        QTRY_VERIFY(slotShown(w, "data"));
        // After leaving activity, alerts count again and the badge comes back at "1".
        session->record(ActivityItem::make("danger", "While away"));
        QCoreApplication::processEvents();
        QCOMPARE(session->unreadAlerts(), 1);
        QCOMPARE(badge(), QStringLiteral("1"));
    }

    // One changed row in a reload of the navigation (a new unread alert)
    // redraws that entry only: the other entries keep their delegates and
    // the keyboard focus stays on the one that had it.
    void aNewBadgeRedrawsOnlyItsEntry() {
        auto server = startDemoServerProcess();
        AppWindow w;
        Session *session = signIn(w, server->port());
        QTRY_COMPARE(session->client()->pendingCount(), 0);
        session->markActivityRead(); // whatever the first health check raised
        // Spies on every kind of model change, to prove that one new alert updates one row in
        // place.
        QAbstractItemModel *list = shell(w)->destinationList();
        QQuickItem *data = w.item("nav_data");
        QQuickItem *activity = w.item("nav_activity");
        data->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(data->hasActiveFocus());
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(list, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);

        session->record(ActivityItem::make("warning", "Alert"));

        // No reset, insert, remove or move happened. One dataChanged covers a single row:
        // activity's, whose badge is now "1". So the delegates are the same objects and the focus
        // stays on data.
        QCOMPARE(reset.count() + inserted.count() + removed.count() + moved.count(), 0);
        QCOMPARE(changed.count(), 1);
        const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
        const QModelIndex last = changed.at(0).at(1).value<QModelIndex>();
        QCOMPARE(first.row(), last.row());
        QCOMPARE(first.data(DestinationList::DestinationRole).toString(),
                 QStringLiteral("activity"));
        QCOMPARE(first.data(DestinationList::BadgeRole).toString(), QStringLiteral("1"));
        QCOMPARE(w.item("nav_data"), data);
        QCOMPARE(w.item("nav_activity"), activity);
        QVERIFY(data->hasActiveFocus());
        QCOMPARE(named<QQuickItem>(activity, "badgeText")->property("text").toString(),
                 QStringLiteral("1"));
    }

    void theStatusBar() {
        // --debug-commands enables the "debug notify" command used below to raise an event. The
        // lastEvent view stays hidden until one arrives.
        auto server = startDemoServerProcess({"--debug-commands"});
        AppWindow w;
        Session *session = signIn(w, server->port());
        QVERIFY(!w.shows("encryption")); // plain, but to this computer
        QCOMPARE(w.textOf("serverLine"),
                 session->banner() + QString::fromUtf8("  \u00B7  ") + session->address());
        QVERIFY(!w.shows("lastEvent"));

        vesk::waitFor(session->run("debug notify set greeting"));
        QTRY_VERIFY(w.shows("lastEvent"));
        QCOMPARE(w.textOf("lastEventText"), QStringLiteral("set greeting"));
    }

    void theStatusBarOfAnEncryptedConnection() {
        // A self-signed certificate, and an askTrust that accepts any fingerprint, so the
        // connection succeeds without a dialog.
        auto server = startDemoServerProcess({"--tls-self-signed"});
        AppWindow w;
        ConnectRequest request = requestTo(server->port());
        request.tls = true;
        request.askTrust = [](const QString &) -> QCoro::Task<bool> { co_return true; };
        w.app()->attach(vesk::waitFor(VeskStudioAppState::connectToServer(std::move(request))));
        QTRY_VERIFY(w.shows("homeShell"));
        // No connect-screen state is left once the shell has replaced it.
        QTRY_VERIFY(!w.form());
        QVERIFY(w.shows("encryption"));
        QCOMPARE(w.textOf("encryptionText"), QStringLiteral("Encrypted"));
        auto *status = named<StatusBarState>(w, "statusBarState");
        QCOMPARE(status->encryptionTip(),
                 QStringLiteral("Certificate SHA-256: ") + w.app()->session()->fingerprintText());
        // A non-empty fingerprint rules out the "-" that the tip shows for an empty one.
        QVERIFY(!w.app()->session()->fingerprintText().isEmpty());
    }

    void theReplicaNotice() {
        // The server is started as a replica. The replica notice must show even for the
        // administrator, who could otherwise write.
        auto server = startDemoServerProcess({"--replica-of", "10.0.0.1:2911"});
        AppWindow w;
        Session *session = signIn(w, server->port());
        QVERIFY(session->replica());
        QTRY_VERIFY(w.shows("readOnlyNotice"));
        QCOMPARE(w.textOf("readOnlyNotice"),
                 QStringLiteral("This server is a replica: it is read-only."));
    }

    void theAccountPanel() {
        auto server = startDemoServerProcess();
        AppWindow w;
        signIn(w, server->port(), "ann", annPassword);
        QCOMPARE(w.textOf("accountUser"), QStringLiteral("ann"));
        QCOMPARE(w.textOf("accountAddress"), QStringLiteral("127.0.0.1:%1").arg(server->port()));
        auto *account = named<AccountPanelState>(w, "accountPanelState");
        QCOMPARE(account->initial(), QStringLiteral("A"));
        QCOMPARE(account->role(), QStringLiteral("editor"));
        // The editor role's colour from the theme, compared with a fixed value.
        QCOMPARE(colorOfRole(account->role()), QColor::fromRgba(0xFF34D399));
        // Nothing remembered: the menu holds Disconnect alone.
        QObject *menu = openServersMenu(w);
        QVERIFY(menu);
        QCOMPARE(menuLines(menu), QStringList{"Disconnect"});
        // Disconnect goes back to the connect screen with no session left and no notice shown.
        w.click(menuItem(menu, "Disconnect"));
        QTRY_VERIFY(w.shows("connectScreen"));
        QVERIFY(!w.app()->session());
        QVERIFY(w.app()->notice().isEmpty());
    }

    void switchingToAnotherServerAndBack() {
        auto first = startDemoServerProcess();
        auto second = startDemoServerProcess();
        // Both servers are remembered, so the menu lists the one not in use, then a divider, then
        // Disconnect. The SavedConnection's label is the menu line.
        const SavedConnection one{localhost, first->port(), "vesk", false};
        const SavedConnection two{localhost, second->port(), "vesk", false};
        SavedConnections::remember(one);
        SavedConnections::remember(two);
        AppWindow w;
        QPointer<Session> original = signIn(w, first->port());
        const QString firstAddress = original->address();
        QPointer<QQuickItem> oldShell = w.item("homeShell");

        // The root never holds no session on the way, and the connect screen
        // never comes back.
        int withoutSession = 0;
        // Counts each sessionChanged that leaves the app with no session. A switch must replace
        // the session directly, so the count stays 0.
        connect(w.app(), &VeskStudioAppState::sessionChanged, this,
                [&] { withoutSession += w.app()->session() ? 0 : 1; });
        QSignalSpy disposed(w.app(), &VeskStudioAppState::sessionDisposed);

        QObject *menu = openServersMenu(w);
        QVERIFY(menu);
        QCOMPARE(menuLines(menu), (QStringList{two.label(), "---", "Disconnect"}));
        w.click(menuItem(menu, two.label()));
        // The target is this computer, so no password prompt opens.
        QVERIFY(!prompt(w)); // this computer: no password asked
        QTRY_COMPARE(w.app()->session()->port(), int(second->port()));
        QTRY_COMPARE(disposed.count(), 1);
        QCOMPARE(disposed.at(0).at(0).toString(), firstAddress);
        // The shell of the first session is destroyed, and the QPointer reads null.
        QTRY_VERIFY(!oldShell);
        QTRY_VERIFY(w.shows("homeShell"));
        QCOMPARE(shell(w)->page(), QStringLiteral("data"));
        QCOMPARE(w.textOf("accountAddress"), QStringLiteral("127.0.0.1:%1").arg(second->port()));

        menu = openServersMenu(w);
        QCOMPARE(menuLines(menu), (QStringList{one.label(), "---", "Disconnect"}));
        w.click(menuItem(menu, one.label()));
        QTRY_COMPARE(w.app()->session()->port(), int(first->port()));
        QTRY_COMPARE(disposed.count(), 2);
        QCOMPARE(withoutSession, 0);
        QVERIFY(!w.item("connectScreen"));
        QVERIFY(w.app()->notice().isEmpty());
        // After two switches only one session is still alive: each earlier one was disposed.
        QCOMPARE(w.app()->liveSessions(), 1);
    }

    void aFailedSwitchKeepsTheSession_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("asksPassword");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing listens") << localhost << false << "Cannot reach";
        QTest::newRow("remote without a password")
            << "db.example.invalid" << true
            << "A password is required to connect to a remote server.";
    }
    void aFailedSwitchKeepsTheSession() {
        QFETCH(QString, host);
        QFETCH(bool, asksPassword);
        QFETCH(QString, error);
        auto server = startDemoServerProcess();
        // The port comes from closedPort, so the local row finds nothing listening. The remote row
        // only uses it in the prompt's message.
        const SavedConnection elsewhere{host, closedPort(), "vesk", false};
        SavedConnections::remember(elsewhere);
        AppWindow w;
        Session *session = signIn(w, server->port());
        QPointer<QQuickItem> shownShell = w.item("homeShell");
        w.click("nav_console");
        QTRY_VERIFY(slotShown(w, "console"));

        QObject *menu = openServersMenu(w);
        QCOMPARE(menuLines(menu), (QStringList{elsewhere.label(), "Disconnect"}));
        w.click(menuItem(menu, elsewhere.label()));
        if (asksPassword) {
            QTRY_VERIFY(prompt(w));
            QCOMPARE(inPrompt(w, "promptTitle")->property("text").toString(), "Connect to " + host);
            QCOMPARE(inPrompt(w, "promptMessage")->property("text").toString(),
                     QStringLiteral("Password of vesk on %1:%2").arg(host).arg(elsewhere.port));
            const int password = 2; // TextInput.Password
            QCOMPARE(inPrompt(w, "promptField")->property("echoMode").toInt(), password);
            // Confirms with the password field left empty.
            w.click(inPrompt(w, "confirmButton"));
        }
        QTRY_VERIFY(!message(w).isEmpty());
        QVERIFY2(message(w).startsWith(error), qPrintable(message(w)));
        // After the failure the same session stays in place. The shell is not rebuilt, the console
        // stays on view, and the client is still open and answers a command.
        QCOMPARE(w.app()->session(), session);
        QVERIFY(shownShell);
        QVERIFY(w.shows("homeShell"));
        QCOMPARE(shell(w)->page(), QStringLiteral("console"));
        QVERIFY(!session->client()->isClosed());
        QVERIFY(vesk::waitFor(session->run("workspace list")).ok());
    }

    // Cancelling the password prompt must leave no message and keep the same session.
    void cancellingThePasswordSwitchesNothing() {
        auto server = startDemoServerProcess();
        const SavedConnection remote{"db.example.invalid", 2911, "ann", true};
        SavedConnections::remember(remote);
        AppWindow w;
        Session *session = signIn(w, server->port());
        QObject *menu = openServersMenu(w);
        w.click(menuItem(menu, remote.label()));
        QTRY_VERIFY(prompt(w));
        w.click(inPrompt(w, "cancelButton"));
        QTRY_VERIFY(!prompt(w));
        QCoreApplication::processEvents();
        QVERIFY(message(w).isEmpty());
        QCOMPARE(w.app()->session(), session);
    }
};

// The macro prepares the application as the program does and points preferences at a scratch
// folder before the test object is made.
VESK_GUI_TEST_MAIN(HomeShellTest)
#include "home_shell_test.moc"
