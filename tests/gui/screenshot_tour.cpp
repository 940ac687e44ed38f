// The screenshot tour: every screen and dialog of the program, as a user meets
// it, saved as one PNG per view (1360 x 840) so the look can be reviewed.
// Runs against development servers with the sample data, in this process,
// with preferences of its own.
//
//   vesk_screenshot_tour DIR
//
// A new screen adds its steps to run() below.

#include "automation.h"
#include "devserver/demo_data.h"
#include "devserver/dev_server.h"
#include "gui_support.h"
#include "protocol/wait_for.h"
#include "screens/browser/browser_screen_state.h"
#include "screens/browser/key_detail_state.h"
#include "screens/browser/key_transfer.h"
#include "screens/browser/new_key_state.h"
#include "screens/console/console_screen_state.h"
#include "screens/query/query_screen_state.h"
#include "screens/server/server_screen_state.h"
#include "screens/server_fixture.h"
#include "state/saved_connections.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace vesk;
using namespace vesk::test;

namespace {

// Drives the whole tour: run() takes the views in a fixed order, and each step opens its own
// AppWindow inside a scope or helper, so that window is destroyed before the next one is built.
// Results gather in m_count and m_failed, and run() turns them into the exit code.
class Tour {
public:
    // The output directory is taken by value and moved in; shoot() joins it with each view's name.
    explicit Tour(QString dir) : m_dir(std::move(dir)) {}

    // Returns 1 at once if either development server fails to listen. Otherwise it always takes
    // every later step and returns 1 if any shot or screen check set m_failed, else 0.
    int run() {
        DevServer::Options options;
        // Port 0 lets the system choose a free port for each server; the chosen ports are read
        // back with port() and typed into the forms.
        options.port = 0;
        options.demo = true;
        DevServer demo(options);
        // The flag is set only after demo has been constructed from the same options, so only the
        // second server is built with it.
        options.tlsSelfSigned = true;
        DevServer encrypted(options);
        if (!demo.listen() || !encrypted.listen()) {
            std::fprintf(stderr, "tour: the development server did not start\n");
            return 1;
        }

        // Cleared before the first window, so the plain connect view starts without remembered
        // connections. It is cleared again at the end, so the tour's preferences do not carry over
        // to the next run.
        clearPreferences();
        {
            AppWindow w;
            shoot(w, "connect");
        }
        {
            AppWindow w;
            // Only the width changes, to 900, so the form is shown narrower than the other views
            // at the same height.
            w.window()->resize(900, 840);
            shoot(w, "connect-narrow");
        }
        {
            AppWindow w;
            // A host is given and the password is emptied before connecting, and the shot shows
            // how the form answers that input.
            w.type("hostField", "10.0.0.5");
            w.type("passwordField", "");
            w.click("connectButton");
            shoot(w, "connect-validation");
        }
        {
            AppWindow w;
            // Only the port changes, to the one closedPort() returns; connectWithForm then makes
            // the attempt whose result is shot.
            w.type("portField", QString::number(closedPort()));
            automation::connectWithForm(w.window());
            shoot(w, "connect-error");
        }
        {
            QTcpServer silent; // accepts and never greets: the attempt stays busy
            silent.listen(QHostAddress::LocalHost, 0);
            AppWindow w;
            w.type("hostField", "127.0.0.1");
            w.type("portField", QString::number(silent.serverPort()));
            w.click("connectButton");
            // The shot is taken even if the wait times out, because waitUntil's result is not
            // checked here.
            automation::waitUntil([&] { return w.form()->busy(); }, 5000);
            shoot(w, "connect-busy");
        }
        {
            AppWindow w;
            w.type("hostField", "127.0.0.1");
            w.type("portField", QString::number(encrypted.port()));
            // The TLS switch is turned on against the self-signed server, and the tour waits up to
            // ten seconds for the trust dialog to appear.
            w.click("tlsSwitch");
            w.click("connectButton");
            automation::waitUntil([&] { return w.dialog("trustDialog") != nullptr; }, 10000);
            shoot(w, "trust-dialog");
            // Trusting the certificate and then waiting for a session lets the encrypted sign-in
            // finish before this window is destroyed at the end of the scope.
            w.click(w.dialogItem("trustDialog", "trustButton"));
            automation::waitUntil([&] { return w.app()->session() != nullptr; }, 10000);
        }
        // The demo server is reached with the form's default user, so the shell is seen as that
        // user.
        shell(demo.port());
        {
            // A viewer without a default workspace lands on the no-workspace page.
            AppWindow w;
            // Only the port, user and password are typed, so the host field keeps whatever the
            // form starts with.
            w.type("portField", QString::number(demo.port()));
            w.type("userField", "bob");
            w.type("passwordField", devserver::kDemoBobPassword);
            automation::connectWithForm(w.window());
            shoot(w, "no-workspace");
        }
        console(demo.port());
        data(demo);
        query(demo.port());
        // Takes no port, because it starts its own server, unlike the neighbouring sections, which
        // all share the demo server.
        serverAndActivity();
        users(demo.port());
        {
            // Remembered by the attempts above: local, encrypted and remote chips.
            SavedConnections::remember({"db.example.net", 2911, "ann", true});
            // Two more entries are stored directly, next to the ones left by the attempts above,
            // so the connect form has several chips to show.
            SavedConnections::remember({"10.0.0.5", 2911, "ops", false});
            AppWindow w;
            shoot(w, "connect-remembered");
        }
        {
            // Built without demo data and owned through a unique_ptr, so it can be destroyed while
            // a window is still signed in to it.
            DevServer::Options lostOptions;
            lostOptions.port = 0;
            auto lost = std::make_unique<DevServer>(lostOptions);
            lost->listen();
            AppWindow w;
            connectLocally(w, lost->port());
            // Destroying the server ends the connection under the open window; the wait then lasts
            // until the app posts a notice.
            lost.reset();
            automation::waitUntil([&] { return !w.app()->notice().isEmpty(); }, 10000);
            shoot(w, "connect-lost");
        }
        clearPreferences();
        // The count is printed even when some shots failed; the exit code below reports the
        // failure.
        std::printf("tour: %d screenshots in %s\n", m_count, qPrintable(m_dir));
        return m_failed ? 1 : 0;
    }

private:
    // The home shell of an administrator: the start page, both menus, the
    // new-workspace dialog, the messages and the confirmation dialog.
    void shell(quint16 port) {
        AppWindow w;
        w.type("portField", QString::number(port));
        automation::connectWithForm(w.window());
        // The home page is shot right after sign-in, with the default 1200 ms settle.
        shoot(w, "home");

        w.click("workspaceButton");
        // Menus and dialogs use shorter settle times than full screens.
        shoot(w, "workspace-menu", 600);
        w.click("menu_newWorkspace");
        automation::waitUntil([&] { return w.dialog("promptDialog") != nullptr; }, 5000);
        shoot(w, "new-workspace-dialog", 600);
        // The prompt is cancelled, and the tour waits for it to close before opening the servers
        // menu, so the two never appear in the same shot.
        w.click(w.dialogItem("promptDialog", "cancelButton"));
        automation::waitUntil([&] { return w.dialog("promptDialog") == nullptr; }, 5000);

        w.click("serversButton");
        shoot(w, "servers-menu", 600);
        // Escape is sent to the window to dismiss the servers menu before the messages are shown.
        QTest::keyClick(w.window(), Qt::Key_Escape);

        // The home shell item is the parent given to both showMessage and confirm below.
        QQuickItem *home = w.item("homeShell");
        showMessage(home, "Saved.");
        shoot(w, "message", 500);
        // The trailing true asks for the error variant, which is saved as message-error.
        showMessage(home, "The key \"orders:1042\" was changed by someone else.", true);
        shoot(w, "message-error", 500);
        // The error message is dismissed before the confirmation dialog is raised.
        w.find<MessageHost>("messageHost")->dismiss();

        confirm(home, "Delete", "The key and its value go for good.", "Delete this key?");
        automation::waitUntil([&] { return w.dialog("confirmDialog") != nullptr; }, 5000);
        shoot(w, "confirm-dialog");
        // Cancel is clicked, so the confirmation changes nothing.
        w.click(w.dialogItem("confirmDialog", "cancelButton"));
    }

    // The console: its welcome, some output, and a script stopped by an error.
    void console(quint16 port) {
        AppWindow w;
        connectLocally(w, port);
        openDestination(w, "nav_console");
        ConsoleScreenState *console = nullptr;
        // The lambda sets console as a side effect, so when waitUntil succeeds, console points at
        // the screen's state.
        const auto opened = [&] {
            QQuickItem *screen = w.item("consoleScreen");
            return (console = screen ? screen->findChild<ConsoleScreenState *>() : nullptr);
        };
        // On timeout the section gives up and marks the run failed, while the rest of the tour
        // goes on.
        if (!automation::waitUntil(opened, 5000)) {
            std::fprintf(stderr, "tour: the console did not open\n");
            m_failed = true;
            return;
        }
        shoot(w, "console-welcome");

        // Six commands covering identity, listing, reading, counting, a multi-line put and a read
        // of a missing key, so the output shows several kinds of entry.
        const QStringList commands{
            "whoami",
            "keys user:* limit 4",
            "get user:2",
            "count where user:*.role = \"admin\"",
            "put notes:console {\n  \"from\": \"console\",\n  \"tags\": [\"demo\", \"tour\"]\n}",
            "get notes:missing",
        };
        for (const QString &command : commands) {
            // The entry count taken before each command lets the wait tell when that command's
            // output has arrived and the console is idle again; a timeout is not checked, and the
            // loop simply moves on.
            const int entries = console->output()->entryCount();
            console->runText(command);
            automation::waitUntil(
                [&] { return console->output()->entryCount() > entries && !console->busy(); },
                5000);
        }
        // Text is left in the input without being run, so the shot shows a command being typed.
        console->setInput("keys notes:*");
        shoot(w, "console");

        // Output and input are cleared so the script run starts on an empty console.
        console->clear();
        console->setInput({});
        // The global file picker is swapped for one that returns seedScript() without showing a
        // dialog, and it is restored once the message has appeared.
        const VskFilePicker saved = vskFilePicker;
        vskFilePicker = [](QPointer<QObject>) { return seedScript(); };
        console->runFile();
        // Waits up to ten seconds for the message host to show, which is how the tour sees the
        // script stop.
        automation::waitUntil([&] { return w.find<MessageHost>("messageHost")->shown(); }, 10000);
        vskFilePicker = saved;
        shoot(w, "console-script-error", 700);
    }

    // The data screen: a selected object as text and as a tree, expiring
    // keys, a failed scan, an empty filter, and each of its dialogs.
    void data(DevServer &server) {
        AppWindow w;
        connectLocally(w, server.port());
        BrowserScreenState *browser = nullptr;
        // The data screen counts as open only when its body reports "rows", not merely when its
        // state object exists.
        const auto opened = [&] {
            QQuickItem *screen = w.item("browserScreen");
            browser = screen ? screen->findChild<BrowserScreenState *>() : nullptr;
            return browser && browser->body() == u"rows";
        };
        if (!automation::waitUntil(opened, 10000)) {
            std::fprintf(stderr, "tour: the data screen did not open\n");
            m_failed = true;
            return;
        }
        // Selects a key and waits up to five seconds for the detail state to report that key in
        // phase "ready". On timeout it returns whatever it last found, which may be null or not
        // yet ready, and callers only guard against null.
        const auto detailOf = [&](const QString &key) {
            browser->select(key);
            KeyDetailState *detail = nullptr;
            automation::waitUntil(
                [&] {
                    detail = named<KeyDetailState>(w, "keyDetailState");
                    return detail && detail->key() == key && detail->phase() == u"ready";
                },
                5000);
            return detail;
        };

        KeyDetailState *detail = detailOf("user:1");
        shoot(w, "data");
        // Tree view is switched on only for one shot and then switched back, so the later detail
        // shots show text.
        if (detail)
            detail->setTreeView(true);
        shoot(w, "data-tree");
        if (detail)
            detail->setTreeView(false);

        // Rename, expiry and delete are each opened on this key and closed with Escape or Cancel,
        // with a wait for each dialog to close before the next is opened.
        detail = detailOf("lock:report");
        if (detail)
            detail->rename();
        automation::waitUntil([&] { return w.dialog("renameDialog") != nullptr; }, 5000);
        shoot(w, "data-rename-dialog", 600);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        automation::waitUntil([&] { return w.dialog("renameDialog") == nullptr; }, 5000);
        if (detail)
            detail->expiry();
        automation::waitUntil([&] { return w.dialog("expiryDialog") != nullptr; }, 5000);
        shoot(w, "data-expiry-dialog", 600);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        automation::waitUntil([&] { return w.dialog("expiryDialog") == nullptr; }, 5000);
        if (detail)
            detail->deleteKey();
        automation::waitUntil([&] { return w.dialog("confirmDialog") != nullptr; }, 5000);
        shoot(w, "data-delete-confirm", 600);
        w.click(w.dialogItem("confirmDialog", "cancelButton"));
        automation::waitUntil([&] { return w.dialog("confirmDialog") == nullptr; }, 5000);

        // The wait needs both the filter to settle and fewer than ten rows, so the shot follows
        // the narrowed list rather than a stale full one.
        browser->setFilterText("s*");
        automation::waitUntil(
            [&] { return !browser->filterPending() && browser->keys()->rowCount() < 10; }, 5000);
        detailOf("session:7f3a");
        shoot(w, "data-expiring");

        w.click("newKeyButton");
        automation::waitUntil([&] { return w.dialog("newKeyDialog") != nullptr; }, 5000);
        // The fields are filled only if the dialog state is found. Escape then discards the
        // dialog, so user:13 is never created on this server.
        if (auto *dialog = named<NewKeyState>(w, "newKeyState")) {
            dialog->setName("user:13");
            dialog->chooseKind("object");
            dialog->setValueText("{\"name\": \"Orvan\", \"role\": \"editor\"}");
        }
        shoot(w, "new-key-dialog", 600);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        automation::waitUntil([&] { return w.dialog("newKeyDialog") == nullptr; }, 5000);

        // Export and import: the mode menu, then an import on its way.
        w.click("importButton");
        // The menu is taken as open once its create entry is shown.
        automation::waitUntil([&] { return w.shows("menu_import_create"); }, 5000);
        shoot(w, "data-import-menu", 600);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        automation::waitUntil([&] { return !w.shows("menu_import_create"); }, 5000);
        // The pointer leaves the Import button, as a user's would on the way
        // to the file dialog, so its tooltip does not cover the progress.
        QTest::mouseMove(w.window(), QPoint(460, 600));
        // QTemporaryDir removes the directory and the seed file when data() returns.
        QTemporaryDir dir;
        const QString path = dir.filePath("seed.jsonl");
        QFile seed(path);
        if (seed.open(QIODevice::WriteOnly)) {
            // Each of the 200000 lines is one JSON object; for i = 7 it reads {"key": "seed:7",
            // "type": "number", "value": 7}.
            for (int i = 0; i < 200000; ++i)
                seed.write(QStringLiteral("{\"key\": \"seed:%1\", \"type\": \"number\", "
                                          "\"value\": %1}\n")
                               .arg(i)
                               .toUtf8());
            seed.close();
        }
        // importChosen is called directly on the screen item, instead of through a file dialog,
        // with the file's URL and 0 as its two arguments.
        QMetaObject::invokeMethod(w.item("browserScreen"), "importChosen",
                                  Q_ARG(QVariant, QUrl::fromLocalFile(path)), Q_ARG(QVariant, 0));
        shoot(w, "data-transfer", 900);
        // The import is cancelled, and the tour waits up to twenty seconds for it to stop before
        // filtering again.
        if (auto *transfer = named<KeyTransfer>(w, "keyTransfer")) {
            transfer->cancel();
            automation::waitUntil([&] { return !transfer->running(); }, 20000);
        }

        // A pattern that no key matches drives the body to "empty".
        browser->setFilterText("nothing:like:this");
        automation::waitUntil([&] { return browser->body() == u"empty"; }, 5000);
        shoot(w, "data-empty");

        // The administrator takes read access away from under the list.
        browser->clearFilter();
        // A new editor account with write access only; read access is still granted by the
        // server's defaults until the revoke below.
        server.addAccount("eve", "eve-tour-2911", "editor");
        server.grantAccess("eve", "default", "write");
        AppWindow eve;
        connectLocally(eve, server.port(), "eve", "eve-tour-2911");
        BrowserScreenState *list = nullptr;
        automation::waitUntil(
            [&] {
                QQuickItem *screen = eve.item("browserScreen");
                list = screen ? screen->findChild<BrowserScreenState *>() : nullptr;
                return list && list->body() == u"rows";
            },
            10000);
        // The revoke runs through the administrator's session in the first window, and waitFor
        // blocks until the server has answered.
        vesk::waitFor(w.app()->session()->run("revoke read on workspace default from eve"));
        if (list)
            list->reload();
        automation::waitUntil([&] { return list && list->body() == u"error"; }, 5000);
        shoot(eve, "data-error");
    }

    // The query screen: a plan without an index and its suggestion, results
    // answered from an index, an error, and ranked similar documents.
    void query(quint16 port) {
        AppWindow w;
        connectLocally(w, port);
        openDestination(w, "nav_query");
        QueryScreenState *screen = nullptr;
        // Like the console check, the lambda stores the found state in screen as a side effect.
        const auto opened = [&] { return (screen = named<QueryScreenState>(w, "queryState")); };
        if (!automation::waitUntil(opened, 5000)) {
            std::fprintf(stderr, "tour: the query screen did not open\n");
            m_failed = true;
            return;
        }
        FilterQueryState *filter = screen->filter();
        // Waits up to five seconds for the filter query to stop running; the wait's result is
        // ignored.
        const auto ran = [&] { automation::waitUntil([&] { return !filter->running(); }, 5000); };
        // First run with the filter's starting fields, for the plan shot.
        filter->run();
        ran();
        shoot(w, "query-plan-scan");

        filter->setKeyPattern("order:*");
        filter->setField("status");
        filter->setValueText("shipped");
        filter->run();
        ran();
        shoot(w, "query-filter");

        // A number kind with non-numeric text; there is no wait for the run here, only shoot()'s
        // settle time.
        filter->setValueKind("number");
        filter->setValueText("many");
        filter->run();
        shoot(w, "query-error");

        screen->setView("similar");
        SimilarQueryState *similar = screen->similar();
        similar->setDocumentKey("doc:3");
        similar->run();
        automation::waitUntil([&] { return !similar->running(); }, 5000);
        shoot(w, "query-similar");
    }

    // The users screen: the sample accounts as cards, and its three dialogs
    // (never with a real password typed in).
    void users(quint16 port) {
        AppWindow w;
        connectLocally(w, port);
        openDestination(w, "nav_users");
        // The list counts as loaded once bob's card exists and is visible.
        const auto listed = [&] {
            QQuickItem *card = w.item("userCard_bob");
            return card && card->isVisible();
        };
        if (!automation::waitUntil(listed, 5000)) {
            std::fprintf(stderr, "tour: the users screen did not list its accounts\n");
            m_failed = true;
            return;
        }
        shoot(w, "users");

        // Opens a dialog, shoots it with the default settle, closes it with Escape and waits for
        // it to go, so each dialog is shot alone.
        const auto dialogShot = [&](QQuickItem *button, const char *dialog, const char *file) {
            w.click(button);
            automation::waitUntil([&] { return w.dialog(dialog) != nullptr; }, 3000);
            shoot(w, file);
            QTest::keyClick(w.window(), Qt::Key_Escape);
            automation::waitUntil([&] { return w.dialog(dialog) == nullptr; }, 3000);
        };
        dialogShot(w.item("newUserButton"), "userDialog", "users-new-dialog");
        QQuickItem *bob = w.item("userCard_bob");
        // The grant and password buttons are looked up inside bob's card, so they act on that
        // account.
        dialogShot(named<QQuickItem>(bob, "grantButton"), "grantDialog", "users-grant-dialog");
        dialogShot(named<QQuickItem>(bob, "passwordButton"), "passwordDialog",
                   "users-password-dialog");
    }

    // A coroutine that completes at once with a named script file, standing in for the user's
    // choice in the picker; the third field is left empty.
    static QCoro::Task<std::optional<VskFile>> seedScript() {
        co_return VskFile{"seed-orders.vsk",
                          "# Orders for the spring promotion\n"
                          "put order:2001 {\"customer\": \"ann\", \"total\": 42.5}\n"
                          "put order:2002 {\n  \"customer\": \"bob\",\n  \"total\": 17\n}\n"
                          "get order:2001\n"
                          "put order:2003 {\"customer\": \"eve\"} ttl soon\n"
                          "put order:2004 {\"customer\": \"kim\", \"total\": 8}\n",
                          {}};
    }

    // The server screen with some history, a running operation, the
    // integrity dialog and the question before turning authentication off;
    // then the activity feed, empty and with changes and an alert. On a
    // server of their own, since authentication ends up on.
    void serverAndActivity() {
        DevServer::Options options;
        options.port = 0;
        options.demo = true;
        // Debug commands are turned on for this server only, and every debug command below is sent
        // to it.
        options.debugCommands = true;
        DevServer server(options);
        if (!server.listen()) {
            std::fprintf(stderr, "tour: the server for the server screen did not start\n");
            m_failed = true;
            return;
        }
        AppWindow w;
        connectLocally(w, server.port());
        Session *session = w.app()->session();
        // A second connection to the same server makes the writes, so the first window sees
        // changes made by another client.
        auto other = vesk::waitFor(VeskStudioAppState::connectToServer(requestTo(server.port())));

        openDestination(w, "nav_activity");
        automation::waitUntil([&] { return w.shows("activityScreen"); }, 5000);
        // The history is cleared so the empty feed can be shot; the wait is for the empty-state
        // item.
        session->clearActivity();
        automation::waitUntil([&] { return w.shows("activityEmpty"); }, 5000);
        shoot(w, "activity-empty", 500);

        openDestination(w, "nav_server");
        ServerScreenState *state = nullptr;
        // The wait needs both the state object and its first stats; only a missing state is
        // treated as failure.
        automation::waitUntil(
            [&] {
                state = named<ServerScreenState>(w, QStringLiteral("serverScreenState"));
                return state && state->hasStats();
            },
            5000);
        if (!state) {
            std::fprintf(stderr, "tour: the server screen did not load\n");
            m_failed = true;
            return;
        }
        // A few refreshes with writes between them, so the charts move.
        state->setRefreshInterval(150);
        for (int i = 0; i < 12; ++i) {
            const int seen = state->historySize();
            vesk::waitFor(other->run(QStringLiteral("put tour:%1 {\"n\": %1, \"pad\": \"%2\"}")
                                         .arg(i)
                                         .arg(QString(40 * (i + 1), QLatin1Char('x')))));
            automation::waitUntil([&] { return state->historySize() > seen; }, 5000);
        }
        // The normal refresh interval is restored before the shot.
        state->setRefreshInterval(ServerScreenState::refreshMs);
        shoot(w, "server", 600);

        // The debug command runs and completes before the check, so the integrity dialog shows its
        // effect.
        vesk::waitFor(session->run(QStringLiteral("debug checksum-errors 2")));
        state->checkIntegrity();
        automation::waitUntil([&] { return w.dialog("integrityDialog") != nullptr; }, 5000);
        shoot(w, "integrity-dialog", 500);
        // Closing goes through the state, not through a key press, and the tour waits until the
        // dialog is gone.
        state->closeOutput();
        automation::waitUntil([&] { return w.dialog("integrityDialog") == nullptr; }, 5000);

        // The user's password is set before authentication is switched on, and the switch is
        // awaited; the message it leaves is then dismissed.
        vesk::waitFor(session->run(QStringLiteral("modify user vesk password 'tour-pass-2911'")));
        vesk::waitFor(state->switchAuth(true));
        w.find<MessageHost>("messageHost")->dismiss();
        scrollServerToEnd(w);
        // Asking to switch authentication off raises a question; Cancel leaves it on.
        state->setAuth(false);
        automation::waitUntil([&] { return w.dialog("confirmDialog") != nullptr; }, 5000);
        shoot(w, "auth-confirm", 500);
        w.click(w.dialogItem("confirmDialog", "cancelButton"));
        automation::waitUntil([&] { return w.dialog("confirmDialog") == nullptr; }, 5000);

        openDestination(w, "nav_activity");
        automation::waitUntil([&] { return w.shows("activityScreen"); }, 5000);
        // The sample workspace was fragmented from the start, so its alert
        // went out at sign-in; a healthy check first lets it come anew.
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0")));
        vesk::waitFor(session->checkHealth());
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0.42")));
        vesk::waitFor(session->checkHealth());
        // These two writes from the other connection, together with the fragmentation alert, are
        // the three entries the wait below counts on.
        vesk::waitFor(other->run(QStringLiteral("put user:13 {\"name\": \"Tour\"}")));
        vesk::waitFor(other->run(QStringLiteral("del tour:3")));
        automation::waitUntil([&] { return session->activityCount() >= 3; }, 5000);
        shoot(w, "activity", 600);

        // Last: a compaction that never hears back stays running.
        openDestination(w, "nav_server");
        automation::waitUntil([&] { return w.shows("maintenancePanel"); }, 5000);
        scrollServerToEnd(w);
        // Nobody waits for the answer that never comes.
        static_cast<void>(session->run(QStringLiteral("debug stop-answering")));
        // The compaction is started after the server has been told to stop answering, and the wait
        // is for the state to turn busy.
        state->compact();
        automation::waitUntil([&] { return state->busy(); }, 5000);
        shoot(w, "server-maintenance", 500);
    }

    // Signs a fresh window in to a server on this machine through its form, as
    // the form's default user unless another one is given.
    static void connectLocally(AppWindow &w, quint16 port, const char *user = nullptr,
                               const char *password = nullptr) {
        w.type("hostField", "127.0.0.1");
        w.type("portField", QString::number(port));
        // A password is typed only together with a user; without a user both fields keep the
        // form's own values.
        if (user) {
            w.type("userField", user);
            w.type("passwordField", password);
        }
        automation::connectWithForm(w.window());
    }

    // Chooses a destination in the navigation with the pointer, which then
    // leaves it, as a user's moves on to the screen, so that the entry's
    // tooltip does not cover the pictures.
    static void openDestination(const AppWindow &w, const char *entry) {
        w.click(entry);
        QTest::mouseMove(w.window(), QPoint(760, 20));
    }

    // Scrolls the server page to its bottom by setting contentY to contentHeight minus the view
    // height, clamped at 0. For example, content 2000 high in a 700-high view gives 1300, and
    // content shorter than the view gives 0. It does nothing if either item is missing.
    static void scrollServerToEnd(const AppWindow &w) {
        QQuickItem *content = w.item("serverContent");
        if (auto *page = content ? content->property("item").value<QQuickItem *>() : nullptr)
            page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toReal() -
                                                            page->height()));
    }

    // Lets the window settle for settleMs, then writes DIR/name.png. Success counts the shot;
    // failure logs the path and marks the run failed, but the tour goes on.
    void shoot(const AppWindow &w, const char *name, int settleMs = 1200) {
        automation::settle(w.window(), settleMs);
        const QString path = QDir(m_dir).filePath(QString::fromLatin1(name) + ".png");
        if (automation::saveScreenshot(w.window(), path)) {
            ++m_count;
        } else {
            std::fprintf(stderr, "tour: could not write %s\n", qPrintable(path));
            m_failed = true;
        }
    }

    // The directory the PNG files are written to.
    QString m_dir;
    // The number of screenshots written so far, reported at the end of run().
    int m_count = 0;
    // Set by any failed shot or screen check, and turned into exit code 1.
    bool m_failed = false;
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    prepareApplication(app);
    // Switched to private preferences before any window exists, so the clearing and remembering in
    // run() touch only the tour's own store.
    usePrivatePreferences();
    // Without an argument, the files go to "screenshots" under the working directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // mkpath also succeeds when the directory already exists; only a failure to create it stops
    // the tour.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "tour: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    return Tour(dir).run();
}
