// Every screen, dialog and menu as a screen reader and a keyboard meet them,
// against development servers: the walker over each view the screenshot
// tour shows, and the ways a user without a mouse connects, moves, switches
// and disconnects.

#include "gui_support.h"
#include "screens/browser/browser_screen_state.h"
#include "screens/browser/key_detail_state.h"
#include "screens/server_fixture.h"
#include "support/accessibility_walker.h"
#include "widgets/accessible_items.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

#include <QQuickItem>

using namespace vesk;
using namespace vesk::test;

namespace {

// Password of the demo server's "bob" account; the last tour view logs in with it and expects the
// page for an account with no workspace.
const QString bobPassword = QStringLiteral("bob-demo-2911");

// Reads the accessible name of whatever holds focus, which is the text a screen reader would
// announce; an empty string when nothing has focus, so a comparison with a real name fails instead
// of dereferencing null.
QString focusName(const AppWindow &w) {
    QAccessibleInterface *focus = accessibleFocus(w.window());
    return focus ? focus->text(QAccessible::Name) : QString();
}

// Presses Tab until the control named `name` has the focus; false when a
// whole round of the focus chain did not reach it.
bool tabTo(const AppWindow &w, const QString &name, Qt::KeyboardModifiers modifiers = {}) {
    // The name is checked before each press, so a control already focused costs no key; a target
    // three stops away returns true after three presses, and sixty presses bound the search before
    // the last check.
    for (int i = 0; i < 60; ++i) {
        if (focusName(w) == name)
            return true;
        QTest::keyClick(w.window(), Qt::Key_Tab, modifiers);
    }
    return focusName(w) == name;
}

// Each character goes through toLatin1 as its own key click, so only Latin-1 characters arrive as
// typed; this gives real keystrokes where setting the text directly would skip the key handling.
void typeKeys(const AppWindow &w, const QString &text) {
    for (const QChar c : text)
        QTest::keyClick(w.window(), c.toLatin1());
}

// Ctrl+A then Backspace empties the focused field first, so a default such as the port number does
// not stay in front of the new text.
void replaceFocusedText(const AppWindow &w, const QString &text) {
    QTest::keyClick(w.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.window(), Qt::Key_Backspace);
    typeKeys(w, text);
}

} // namespace

// Each slot builds its own AppWindow; only the demo server and the problem list live across slots.
class ScreensAccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_demo;
    // Filled by walk with problems prefixed by their view name, and emptied only by verifyWalks,
    // so each slot that walks has to end with verifyWalks.
    QStringList m_problems;

    // Walks the whole window as it is now and keeps what is wrong, under
    // the name of the view.
    void walk(const AppWindow &w, const QString &view) {
        // Lets pending bindings and accessibility updates settle, so the walker reads the window
        // as it is drawn now.
        QCoreApplication::processEvents();
        for (const QString &problem : accessibilityProblems(w.window()))
            m_problems << view + QStringLiteral(": ") + problem;
    }
    // A failure's message is cut short, so every problem is also printed.
    void verifyWalks() {
        // std::exchange empties the list before the check, so a failing QVERIFY2, which leaves the
        // slot, does not hand its problems to the next slot.
        const QStringList problems = std::exchange(m_problems, {});
        for (const QString &problem : problems)
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Defaults to user "vesk" with an empty password; Enter in the port field submits the form,
    // and the wait allows up to ten seconds for a session.
    void connectTo(const AppWindow &w, quint16 port, const QString &user = QStringLiteral("vesk"),
                   const QString &password = {}) {
        w.type("portField", QString::number(port));
        w.type("userField", user);
        w.type("passwordField", password);
        w.pressEnterIn("portField");
        QTRY_VERIFY_WITH_TIMEOUT(w.app()->session(), 10000);
        // A session can exist before the home shell is on screen, so both are awaited before any
        // walk.
        QTRY_VERIFY(w.shows("homeShell"));
    }

private slots:
    void initTestCase() {
        // Runs before any window is built, so every AppWindow in every slot has its accessibility
        // interfaces present.
        actAsScreenReader();
        DevServer::Options options;
        options.demo = true;
        // One demo server serves every slot; only the TLS test starts its own.
        m_demo = startServer(options);
    }
    // Cleared before each slot, so connections remembered by an earlier slot do not add saved
    // chips to the connect screen.
    void init() { clearPreferences(); }

    void everyViewOfTheTourNamesItsControls() {
        {
            AppWindow w;
            walk(w, "connect");
            // A remote host with an empty password is expected to raise the password field's
            // error, which then gets walked as its own view.
            w.type("hostField", "10.0.0.5");
            w.type("passwordField", "");
            w.click("connectButton");
            QTRY_VERIFY(w.shows("passwordFieldError"));
            walk(w, "connect-validation");
        }
        {
            AppWindow w;
            // closedPort gives a port nothing listens on, so the attempt fails and the error
            // notice shows within the ten-second wait.
            w.type("portField", QString::number(closedPort()));
            w.click("connectButton");
            QTRY_VERIFY_WITH_TIMEOUT(w.shows("errorNotice"), 10000);
            walk(w, "connect-error");
        }
        {
            AppWindow w;
            connectTo(w, m_demo->port());
            walk(w, "home");
            w.click("workspaceButton");
            QTRY_VERIFY(w.dialog("workspaceMenu"));
            walk(w, "workspace-menu");
            // The menu has to finish opening before one of its items is clicked.
            QTRY_VERIFY(w.dialog("workspaceMenu")->property("opened").toBool());
            w.click("menu_newWorkspace");
            QTRY_VERIFY(w.dialog("promptDialog"));
            walk(w, "new-workspace-dialog");
            w.click(w.dialogItem("promptDialog", "cancelButton"));
            QTRY_VERIFY(!w.dialog("promptDialog"));
            w.click("serversButton");
            QTRY_VERIFY(w.dialog("serversMenu"));
            walk(w, "servers-menu");
            QTest::keyClick(w.window(), Qt::Key_Escape);
            QTRY_VERIFY(!w.dialog("serversMenu"));
            // showMessage and confirm are called directly on the home shell, raising the message
            // bar and confirm dialog without any real action behind them.
            showMessage(w.item("homeShell"), "Saved.");
            QTRY_VERIFY(w.shows("messageBar"));
            walk(w, "message");
            // Dismissed so the message bar is not still on screen during the confirm dialog's
            // walk.
            w.find<MessageHost>("messageHost")->dismiss();
            confirm(w.item("homeShell"), "Delete", "The key and its value go for good.",
                    "Delete this key?");
            QTRY_VERIFY(w.dialog("confirmDialog"));
            walk(w, "confirm-dialog");
            w.click(w.dialogItem("confirmDialog", "cancelButton"));
            QTRY_VERIFY(!w.dialog("confirmDialog"));
            w.click("nav_console");
            QTRY_VERIFY(w.shows("consoleScreen"));
            walk(w, "console-welcome");
            w.type("consoleInput", "whoami");
            QTest::keyClick(w.window(), Qt::Key_Return);
            QTRY_VERIFY(w.shows("consoleOutputList"));
            walk(w, "console");
            w.click("serversButton");
            QTRY_VERIFY(w.shows("menu_disconnect"));
            w.click("menu_disconnect");
            QTRY_VERIFY(w.shows("connectScreen"));
            // The connection made in this window becomes the first saved chip; since preferences
            // were cleared in init, it is the only source of that chip.
            QTRY_VERIFY(w.shows("savedChip0"));
            walk(w, "connect-remembered");
        }
        {
            AppWindow w;
            // A second account from the same demo server, walked only for its no-workspace page.
            connectTo(w, m_demo->port(), "bob", bobPassword);
            QTRY_VERIFY(w.shows("noWorkspacePage"));
            walk(w, "no-workspace");
        }
        verifyWalks();
    }

    // The data screen with its detail, dialogs and menus, each opened as a
    // screen reader user opens it: by the press action of a named button.
    void theDataScreenNamesItsControls() {
        AppWindow w;
        connectTo(w, m_demo->port());
        w.click("nav_data");
        QTRY_VERIFY(w.shows("browserScreen"));
        // The screen's state object is found through findChild so keys can be selected directly
        // instead of by clicking rows.
        auto *browser = w.item("browserScreen")->findChild<BrowserScreenState *>();
        QVERIFY(browser);
        // The body reads "rows" once the key list has loaded; selecting before that would have
        // nothing to select.
        QTRY_VERIFY_WITH_TIMEOUT(browser->body() == u"rows", 10000);
        // Waits until the detail names this very key and is ready, so a detail still showing the
        // previous key is not taken; returns null on timeout so the caller's QVERIFY reports it.
        const auto openKey = [&](const QString &key) {
            browser->select(key);
            KeyDetailState *detail = nullptr;
            const bool ready = QTest::qWaitFor([&] {
                detail = named<KeyDetailState>(w, "keyDetailState");
                return detail && detail->key() == key && detail->phase() == u"ready";
            });
            return ready ? detail : nullptr;
        };
        KeyDetailState *detail = openKey("user:1");
        QVERIFY(detail);
        walk(w, "data");
        detail->setTreeView(true);
        QTRY_VERIFY(w.shows("valueTree"));
        walk(w, "data-tree");
        // Switched back so the later dialogs open over the normal value view.
        detail->setTreeView(false);

        QVERIFY(openKey("lock:report"));
        // Finds the button by role and accessible name and presses it through its action
        // interface, the way a screen reader does; waits until the dialog is fully opened, walks
        // it, and closes it with Escape before the next one.
        const auto pressAndWalk = [&](const QString &button, const QString &dialog,
                                      const QString &view) {
            QAccessibleInterface *iface = accessibleNamed(w.window(), QAccessible::Button, button);
            QVERIFY2(iface && iface->actionInterface(), qPrintable(button));
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(w.dialog(dialog));
            QTRY_VERIFY(w.dialog(dialog)->property("opened").toBool());
            walk(w, view);
            QTest::keyClick(w.window(), Qt::Key_Escape);
            QTRY_VERIFY(!w.dialog(dialog));
        };
        pressAndWalk("Rename", "renameDialog", "data-rename-dialog");
        pressAndWalk("Expiry", "expiryDialog", "data-expiry-dialog");
        pressAndWalk("Delete", "confirmDialog", "data-delete-confirm");
        pressAndWalk("New key", "newKeyDialog", "new-key-dialog");
        pressAndWalk("Import...", "importModeMenu", "data-import-menu");
        verifyWalks();
    }

    // The users screen, its dialogs and the menus of an account's card.
    void theUsersScreenNamesItsControls() {
        AppWindow w;
        connectTo(w, m_demo->port());
        w.click("nav_users");
        QTRY_VERIFY_WITH_TIMEOUT(w.shows("userCard_bob"), 10000);
        walk(w, "users");
        QQuickItem *bob = w.item("userCard_bob");
        // Focuses the button with Tab as the reason and presses Return, so activation is by
        // keyboard; the popup may be an item on screen or a dialog, and either is accepted.
        const auto openAndWalk = [&](QQuickItem *button, const QString &popup,
                                     const QString &view) {
            QVERIFY2(button, qPrintable(view));
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(w.window(), Qt::Key_Return);
            QTRY_VERIFY2(w.shows(popup) || w.dialog(popup), qPrintable(view));
            walk(w, view);
            QTest::keyClick(w.window(), Qt::Key_Escape);
            QTRY_VERIFY(!w.shows(popup) && !w.dialog(popup));
        };
        openAndWalk(w.item("newUserButton"), "userDialog", "users-new-dialog");
        openAndWalk(named<QQuickItem>(bob, "grantButton"), "grantDialog", "users-grant-dialog");
        openAndWalk(named<QQuickItem>(bob, "passwordButton"), "passwordDialog",
                    "users-password-dialog");
        openAndWalk(named<QQuickItem>(bob, "rolePicker"), "roleMenu", "users-role-menu");
        openAndWalk(named<QQuickItem>(bob, "defaultPickerButton"), "defaultMenu",
                    "users-default-menu");
        verifyWalks();
    }

    void theTrustDialogIsAnsweredByKeyboard() {
        // A TLS server, so connecting raises the question of trusting its certificate.
        auto server = startTlsServer();
        AppWindow w;
        w.type("hostField", "127.0.0.1");
        w.type("portField", QString::number(server->port()));
        QVERIFY(tabTo(w, "Encrypt the connection (TLS)"));
        // Space toggles the TLS checkbox; the form's tls() confirms the toggle reached the state
        // behind the control.
        QTest::keyClick(w.window(), Qt::Key_Space);
        QTRY_VERIFY(w.form()->tls());
        QVERIFY(tabTo(w, "Connect"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.dialog("trustDialog"), 10000);
        // The dialog is built when first needed: its interfaces can follow
        // the item by an event-loop turn on a busy machine.
        QAccessibleInterface *dialog = nullptr;
        // The assignment inside the wait keeps retrying for up to five seconds; on failure the
        // whole accessible tree is printed to show what was there.
        QTRY_VERIFY2_WITH_TIMEOUT(
            (dialog = accessibleNamed(w.window(), QAccessible::Dialog, "Trust this server?")),
            qPrintable(accessibleTree(w.window())), 5000);
        walk(w, "trust-dialog");
        verifyWalks();
        // The keyboard starts on the answer that risks nothing.
        QTRY_COMPARE(focusName(w), QStringLiteral("Cancel"));

        // The press action of Cancel closes it, like a click.
        AccessibilityEvents events;
        // The recorder exists before the press, so the alert raised when the error notice appears
        // is captured and compared with the notice's text.
        accessibleFocus(w.window())
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!w.dialog("trustDialog"));
        QTRY_VERIFY(w.shows("errorNotice"));
        QTRY_VERIFY(events.alerts().contains(w.textOf("errorNotice")));

        // Trusting by Tab and Enter connects.
        QVERIFY(tabTo(w, "Connect"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.dialog("trustDialog"), 10000);
        QTRY_COMPARE(focusName(w), QStringLiteral("Cancel"));
        // One Tab from Cancel must reach the trusting button, so the two are neighbours in the
        // focus chain.
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QCOMPARE(focusName(w), QStringLiteral("Trust and connect"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.app()->session(), 10000);
    }

    void aUserWithoutAMouseConnectsMovesSwitchesAndLeaves() {
        AppWindow w;
        // The connect form in reading order, by Tab.
        QStringList order;
        // Nine presses cover the eight controls and one more, which must wrap round to Host and
        // proves the chain is a cycle.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(w.window(), Qt::Key_Tab);
            order << focusName(w);
        }
        QCOMPARE(order,
                 QStringList({"Host", "Port", "Username", "Password", "Show password",
                              "Encrypt the connection (TLS)",
                              "Remember this connection (never the password)", "Connect", "Host"}));
        // Shift+Tab goes back.
        QTest::keyClick(w.window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(w), QStringLiteral("Connect"));
        QVERIFY(tabTo(w, "Port"));
        // The port is replaced by keystrokes; the user name keeps its default.
        replaceFocusedText(w, QString::number(m_demo->port()));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.app()->session(), 10000);
        QTRY_VERIFY(w.shows("homeShell"));

        // Ctrl+1 to Ctrl+6 open the destinations in the order shown.
        auto *shell = named<QObject>(w.window(), "homeShellState");
        QVERIFY(shell);
        // Ctrl+3, Ctrl+6 and Ctrl+1 map to console, server and data, checked through the shell's
        // page property.
        QTest::keyClick(w.window(), Qt::Key_3, Qt::ControlModifier);
        QTRY_COMPARE(shell->property("page").toString(), QStringLiteral("console"));
        QTest::keyClick(w.window(), Qt::Key_6, Qt::ControlModifier);
        QTRY_COMPARE(shell->property("page").toString(), QStringLiteral("server"));
        QTest::keyClick(w.window(), Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(shell->property("page").toString(), QStringLiteral("data"));
        // And Tab reaches the navigation, Enter chooses.
        QVERIFY(tabTo(w, "Activity"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_COMPARE(shell->property("page").toString(), QStringLiteral("activity"));
        QVERIFY(accessibleFocus(w.window()));
        // After Enter the focus stays on the navigation entry, which must report itself as
        // selected.
        QVERIFY(accessibleFocus(w.window())->state().selected);

        // The console: run a command, then leave the input by Tab.
        QTest::keyClick(w.window(), Qt::Key_3, Qt::ControlModifier);
        QTRY_VERIFY(w.shows("consoleInput"));
        w.item("consoleInput")->forceActiveFocus(Qt::TabFocusReason);
        typeKeys(w, "whoami");
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(w.shows("consoleOutputList"));
        // Focus stays in the input after a command runs, so commands can follow one another
        // without going back to it.
        QTRY_VERIFY(w.item("consoleInput")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QCOMPARE(focusName(w), QStringLiteral("Run"));
        // Tab must move focus to Run, not insert a tab character into the input.
        QVERIFY(!w.textOf("consoleInput").contains('\t'));

        // Ctrl+K: the workspace menu, walked by arrows, chosen by Enter.
        QTest::keyClick(w.window(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(w.dialog("workspaceMenu"));
        QVERIFY2(accessibleNamed(w.window(), QAccessible::PopupMenu, "Workspaces"),
                 qPrintable(accessibleTree(w.window())));
        QTRY_VERIFY(accessibleFocus(w.window()));
        QTRY_COMPARE(accessibleFocus(w.window())->role(), QAccessible::MenuItem);
        const QString before = w.app()->session()->workspace();
        QString target;
        // Steps down at most ten items until the focused name is neither the current workspace nor
        // the new-workspace entry, which is cleared so the search continues; if the first item is
        // the current workspace and the second is the new entry, the third is chosen.
        for (int i = 0; i < 10 && (target.isEmpty() || target == before); ++i) {
            QTest::keyClick(w.window(), Qt::Key_Down);
            target = focusName(w);
            if (target == QStringLiteral("New workspace..."))
                target.clear();
        }
        QVERIFY(!target.isEmpty());
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_COMPARE(w.app()->session()->workspace(), target);

        // The servers menu by Tab and Enter; Escape closes it; Disconnect.
        QVERIFY(tabTo(w, "Servers"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(w.dialog("serversMenu"));
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!w.dialog("serversMenu"));
        // Escape returns focus to the button that opened the menu, so Space can reopen it without
        // another Tab.
        QTRY_COMPARE(focusName(w), QStringLiteral("Servers"));
        QTest::keyClick(w.window(), Qt::Key_Space);
        QTRY_VERIFY(w.dialog("serversMenu"));
        // End jumps to the last item, which must be Disconnect.
        QTest::keyClick(w.window(), Qt::Key_End);
        QCOMPARE(focusName(w), QStringLiteral("Disconnect"));
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(w.shows("connectScreen"));
        QVERIFY(!w.app()->session());
    }

    void everyPasswordFieldHidesWhatWasTyped() {
        AppWindow w;
        w.type("passwordField", "s3cret-words");
        QAccessibleInterface *field =
            QAccessible::queryAccessibleInterface(w.item("passwordField"));
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Password"));
        // hiddenText(12) matches the twelve characters typed, so the value shows length but not
        // content.
        QCOMPARE(field->text(QAccessible::Value), hiddenText(12));
        // No part of the typed text may appear anywhere in the accessible tree, not just in the
        // field.
        QVERIFY(!accessibleTree(w.window()).contains("s3cret"));
        // Shown on purpose, it reads as typed.
        w.click("showPasswordButton");
        // Once shown on purpose, the same interface reports the plain text.
        QTRY_COMPARE(field->text(QAccessible::Value), QStringLiteral("s3cret-words"));
    }
};

VESK_GUI_TEST_MAIN(ScreensAccessibilityTest)
#include "screens_accessibility_test.moc"
