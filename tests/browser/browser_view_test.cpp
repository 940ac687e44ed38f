// The data screen as it runs: the real views of the program on the offscreen
// platform, connected to a development server with the sample data in this
// process, driven by mouse and keyboard.

#include "gui/gui_support.h"
#include "protocol/json.h"
#include "protocol/wait_for.h"
#include "screens/browser/browser_screen_state.h"
#include "screens/browser/key_detail_state.h"
#include "screens/browser/new_key_state.h"
#include "screens/server_fixture.h"
#include "support/accessibility_walker.h"
#include "support/devserver_raw_client.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// An object of many members, as big values come (a few megabytes of text).
bj::object bigObject(int members) {
    // Members are named sku:100000 onwards. With 50000 members the last is sku:149999, named "item
    // 49999", which the big-value test reads back.
    bj::object object;
    object.reserve(std::size_t(members));
    for (int i = 0; i < members; ++i) {
        bj::object item;
        item["name"] = "item " + std::to_string(i);
        item["price"] = i * 0.25;
        item["tags"] = bj::array{"a", "b"};
        object["sku:" + std::to_string(100000 + i)] = std::move(item);
    }
    return object;
}

} // namespace

class BrowserViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // cleanup resets the window before the server.
    std::unique_ptr<AppWindow> m_window;
    // The session is owned by the app once attached; this pointer is kept only to switch
    // workspaces.
    Session *m_session = nullptr;

    AppWindow &w() { return *m_window; }
    // named finds the state object by its object name; it is null until the screen exists.
    BrowserScreenState *browser() { return named<BrowserScreenState>(w(), "browserState"); }
    KeyDetailState *detail() { return named<KeyDetailState>(w(), "keyDetailState"); }
    // Each row item is named "keyRow_" followed by its key.
    bool rowShown(const QString &key) { return w().shows(QStringLiteral("keyRow_") + key); }

    // The default is the account "vesk" with an empty password; the viewer test passes another
    // account.
    void signIn(const QString &user = QStringLiteral("vesk"), const QString &password = {}) {
        ConnectRequest request =
            requestTo(m_server->port(), QStringLiteral("127.0.0.1"), user, password);
        std::unique_ptr<Session> session =
            vesk::waitFor(VeskStudioAppState::connectToServer(request));
        // An account without a default workspace starts on the no-workspace
        // page; the data screen is for inside one.
        if (!session->inWorkspace())
            vesk::waitFor(session->switchWorkspace(QStringLiteral("default")));
        // The pointer is taken before ownership moves to the app.
        m_session = session.get();
        w().app()->attach(std::move(session));
        QTRY_VERIFY(browser() != nullptr);
        // Waits until the screen exists and its first rows have arrived.
        QTRY_COMPARE(browser()->body(), QStringLiteral("rows"));
    }

    QString message() { return w().find<MessageHost>("messageHost")->text(); }

    // What the file dialogs do once a file is chosen.
    void exportChosen(const QString &path) {
        // Calls the QML function by name; QVERIFY fails when no such function takes these argument
        // types.
        QVERIFY(QMetaObject::invokeMethod(w().item("browserScreen"), "exportChosen",
                                          Q_ARG(QVariant, QUrl::fromLocalFile(path))));
    }
    void importChosen(const QString &path, int mode) {
        QVERIFY(QMetaObject::invokeMethod(w().item("browserScreen"), "importChosen",
                                          Q_ARG(QVariant, QUrl::fromLocalFile(path)),
                                          Q_ARG(QVariant, mode)));
    }
    QObject *fileDialog(const char *name) {
        // The dialog is found among the screen's object children by its object name.
        return w().item("browserScreen")->findChild<QObject *>(QString::fromLatin1(name));
    }

    // The data screen, and the dialogs and menus it opened over the window
    // (the frame of the shell around it is walked by its own tests).
    void noAccessibilityProblems(const char *where) {
        QStringList problems = accessibilityProblems(w().item("browserScreen"));
        // Dialogs and menus sit on the window's overlay, not under the screen, so each overlay
        // layer is walked too.
        for (QQuickItem *layer : w().window()->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                problems += accessibilityProblems(layer);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QString::fromLatin1(where) + u'\n' + problems.join(u'\n')));
    }

    // Finds the key through the filter, as a user would in a long list,
    // and clicks its row.
    void openKey(const QString &key) {
        browser()->setFilterText(key);
        // On failure the message gives the row count, footer and error, telling a slow list from a
        // missing key.
        QTRY_VERIFY2(!browser()->filterPending() && browser()->keys()->indexOf(key) >= 0,
                     qPrintable(QStringLiteral("%1 not among %2 rows (%3)")
                                    .arg(key)
                                    .arg(browser()->keys()->rowCount())
                                    .arg(browser()->footerText() + u' ' + browser()->errorText())));
        // The row must be laid out and shown before it can be clicked.
        QTRY_VERIFY(rowShown(key));
        w().click(QStringLiteral("keyRow_") + key);
        // Waits until the detail is for this key and has loaded.
        QTRY_VERIFY(detail() && detail()->key() == key && detail()->phase() == u"ready");
    }

private slots:
    // Turns accessibility on once for every test, so the interfaces below exist.
    void initTestCase() { actAsScreenReader(); }

    void init() {
        // Cleared preferences and a fresh server with sample data keep each test independent of
        // the one before.
        clearPreferences();
        DevServer::Options options;
        options.demo = true;
        m_server = startServer(options);
        m_window = std::make_unique<AppWindow>();
    }
    void cleanup() {
        // The window goes before the server, so the session ends while the server is still
        // running.
        m_window.reset();
        m_server.reset();
        m_session = nullptr;
    }

    void listsAndOpensAKey() {
        signIn();
        QVERIFY(w().shows("browserScreen"));
        // This state shows until a key is opened.
        QVERIFY(w().shows("selectKeyState"));
        QVERIFY(browser()->subtitle().startsWith(
            QStringLiteral("Keys of the workspace \"default\"  \u00B7  ")));
        openKey(QStringLiteral("greeting"));
        QVERIFY(!w().shows("selectKeyState"));
        QCOMPARE(w().textOf("detailKeyName"), QStringLiteral("greeting"));
        QCOMPARE(w().textOf("detailStatus"), QStringLiteral("Up to date"));
        QVERIFY(w().shows("expiryFact"));
        QVERIFY(!w().shows("textTreeSwitch"));
        // This account may create keys, unlike the viewer below.
        QVERIFY(w().item("newKeyButton")->isEnabled());
    }

    // Up and Down walk the list, Ctrl+F and Escape work the filter, Ctrl+S
    // saves, Ctrl+N opens "New key" and Delete asks first.
    void keyboard() {
        signIn();
        // Ctrl+F puts the focus in the filter field, where the typing below lands.
        QTest::keyClick(w().window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w().item("filterField")->hasActiveFocus());
        for (const QChar c : QStringLiteral("feature"))
            QTest::keyClick(w().window(), c.toLatin1());
        // In the sample data, "feature" leaves two rows.
        QTRY_COMPARE(browser()->keys()->rowCount(), 2);
        QTest::keyClick(w().window(), Qt::Key_Down);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:beta_search"));
        // The first Down from the filter selects the first row and moves the focus to the list.
        QVERIFY(w().item("keyList")->hasActiveFocus());
        QTest::keyClick(w().window(), Qt::Key_Down);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:dark_mode"));
        QTest::keyClick(w().window(), Qt::Key_Up);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:beta_search"));
        QTRY_VERIFY(detail() && detail()->phase() == u"ready");

        w().item("filterField")->forceActiveFocus();
        // Escape in the filter empties it, and the list loads every key again.
        QTest::keyClick(w().window(), Qt::Key_Escape);
        QCOMPARE(browser()->filterText(), QString());
        QTRY_VERIFY(browser()->keys()->rowCount() > 2);

        // Changing the type gives the detail something to save, so Ctrl+S has an effect.
        detail()->changeType(QStringLiteral("string"));
        QVERIFY(detail()->canSave());
        QTest::keyClick(w().window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(w().find<MessageHost>("messageHost")->text(), QStringLiteral("Saved."));
        QCOMPARE(detail()->kind(), QStringLiteral("string"));

        QTest::keyClick(w().window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(w().dialog("newKeyDialog"));
        QTest::keyClick(w().window(), Qt::Key_Escape);
        QTRY_VERIFY(!w().dialog("newKeyDialog"));

        w().item("keyList")->forceActiveFocus();
        // Delete on the list asks first; cancelling keeps the key and its detail.
        QTest::keyClick(w().window(), Qt::Key_Delete);
        QTRY_VERIFY(w().dialog("confirmDialog"));
        w().click(w().dialogItem("confirmDialog", "cancelButton"));
        QTRY_VERIFY(!w().dialog("confirmDialog"));
        QVERIFY(detail() != nullptr);
    }

    void newKeyIsCreatedAndSelected() {
        signIn();
        w().click("newKeyButton");
        QTRY_VERIFY(w().dialog("newKeyDialog"));
        // The name field has the focus when the dialog opens, so the typing below lands there.
        QTRY_VERIFY(w().dialogItem("newKeyDialog", "newKeyName")->hasActiveFocus());
        for (const QChar c : QStringLiteral("note:tour"))
            QTest::keyClick(w().window(), c.toLatin1());
        w().click(w().dialogItem("newKeyDialog", "kindChip_object"));
        auto *state = named<NewKeyState>(w(), "newKeyState");
        // Choosing the object kind sets the value to "{}".
        QCOMPARE(state->valueText(), QStringLiteral("{}"));
        w().click(w().dialogItem("newKeyDialog", "createButton"));
        QTRY_VERIFY(!w().dialog("newKeyDialog"));
        // The selection is set as soon as the dialog closes; the row itself appears after the list
        // reloads.
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("note:tour"));
        QCOMPARE(w().find<MessageHost>("messageHost")->text(),
                 QStringLiteral("Key \"note:tour\" created."));
        QTRY_VERIFY(rowShown(QStringLiteral("note:tour")));
        QTRY_VERIFY(detail() && detail()->kind() == u"object");
    }

    // The selected name is looked up again in the new workspace; where it
    // does not exist the detail reports it gone and the selection clears.
    void aWorkspaceSwitchReplacesTheDetail() {
        signIn();
        openKey(QStringLiteral("greeting"));
        QPointer<KeyDetailState> before = detail();
        // The switch replaces the detail state; the QPointer becomes null once the old one is
        // deleted.
        vesk::waitFor(m_session->switchWorkspace(QStringLiteral("travel.flights")));
        QTRY_VERIFY(!before);
        // "greeting" is not found in "travel.flights", so the selection clears.
        QTRY_VERIFY(!browser()->hasSelection());
        QVERIFY(w().shows("selectKeyState"));
        QTRY_VERIFY(browser()->subtitle().contains(QStringLiteral("\"travel.flights\"")));
    }

    // A viewer sees every editing control disabled, and may still copy and
    // look at the tree.
    void aViewerReadsOnly() {
        signIn(QStringLiteral("bob"), QStringLiteral("bob-demo-2911"));
        QVERIFY(!w().item("newKeyButton")->isEnabled());
        openKey(QStringLiteral("user:3"));
        QCOMPARE(w().textOf("detailStatus"),
                 QStringLiteral("Read-only: you cannot modify this value."));
        for (const char *name :
             {"renameButton", "expiryButton", "deleteButton", "saveButton", "revertButton"})
            QVERIFY2(!w().item(name)->isEnabled(), name);
        QVERIFY(w().item("copyValueButton")->isEnabled());
        // The tree view stays open to a viewer.
        w().click("segment_Tree");
        QTRY_VERIFY(w().shows("valueTree"));
        // Reading is enough to export; writing is needed to import.
        QVERIFY(w().item("exportButton")->isEnabled());
        QVERIFY(!w().item("importButton")->isEnabled());
    }

    // What a screen reader meets: the list with a detail as text and as a
    // tree, the new-key dialog, the import menu and a running transfer.
    void everyControlIsNamedForScreenReaders() {
        signIn();
        noAccessibilityProblems("the list");
        openKey(QStringLiteral("user:1"));
        noAccessibilityProblems("an object as text");
        w().click("segment_Tree");
        QTRY_VERIFY(w().shows("valueTree"));
        noAccessibilityProblems("an object as a tree");

        // Controls are found by accessible role and name, as a screen reader finds them; an action
        // interface means they can be pressed.
        QAccessibleInterface *refresh =
            accessibleNamed(w().window(), QAccessible::Button, QStringLiteral("Refresh"));
        QVERIFY(refresh && refresh->actionInterface());
        QAccessibleInterface *newKey =
            accessibleNamed(w().window(), QAccessible::Button, QStringLiteral("New key"));
        QVERIFY(newKey && newKey->actionInterface());
        // Pressed through its accessible action rather than a mouse click.
        newKey->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(w().dialog("newKeyDialog"));
        noAccessibilityProblems("the new-key dialog");
        QTest::keyClick(w().window(), Qt::Key_Escape);
        QTRY_VERIFY(!w().dialog("newKeyDialog"));

        w().click("importButton");
        // The import button opens a menu whose first entry is "create".
        QTRY_VERIFY(w().shows("menu_import_create"));
        noAccessibilityProblems("the import menu");
        QTest::keyClick(w().window(), Qt::Key_Escape);
        QTRY_VERIFY(!w().shows("menu_import_create"));
    }

    // Tab walks the list and the detail in reading order, each stop on a
    // control a screen reader can name.
    void tabReachesTheControlsInOrder() {
        signIn();
        openKey(QStringLiteral("user:1"));
        w().item("filterField")->forceActiveFocus();
        QStringList stops;
        // Twelve Tab presses. Each stop must carry a name, and the names are kept in order.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(w().window(), Qt::Key_Tab);
            QAccessibleInterface *focus = accessibleFocus(w().window());
            QVERIFY2(focus, qPrintable(QStringLiteral("no focus after tab %1").arg(i + 1)));
            QVERIFY2(!focus->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("unnamed stop after tab %1").arg(i + 1)));
            stops << focus->text(QAccessible::Name);
        }
        // indexOf gives -1 for a missing name, so the first check requires "Copy value"; the next
        // two check the order.
        const auto at = [&](const QString &name) { return stops.indexOf(name); };
        QVERIFY2(at(QStringLiteral("Copy value")) >= 0, qPrintable(stops.join(u", ")));
        QVERIFY2(at(QStringLiteral("Copy value")) < at(QStringLiteral("Rename")),
                 qPrintable(stops.join(u", ")));
        QVERIFY2(at(QStringLiteral("Rename")) < at(QStringLiteral("Expiry")),
                 qPrintable(stops.join(u", ")));
    }

    // The keys of the filter go out to a file and come back into another
    // workspace through the mode chosen in the menu.
    void exportsAndImportsThroughTheFileDialogs() {
        // The empty "copy" workspace receives the import below.
        m_server->createWorkspace(QStringLiteral("copy"));
        signIn();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("users.jsonl"));

        w().click("filterField");
        for (const QChar c : QStringLiteral("user:"))
            QTest::keyClick(w().window(), c.toLatin1());
        // After the pause, typing "user:" yields the pattern "*user:*".
        QTRY_VERIFY(!browser()->filterPending() && browser()->pattern() == u"*user:*");
        QTRY_VERIFY(browser()->keys()->rowCount() > 1);
        const int users = browser()->keys()->rowCount();

        w().click("exportButton");
        QObject *exportDialog = fileDialog("exportFileDialog");
        QVERIFY(exportDialog);
        QTRY_VERIFY(exportDialog->property("visible").toBool());
        // The real dialog is only checked to open and is then rejected; the chosen file reaches
        // the screen through exportChosen.
        QMetaObject::invokeMethod(exportDialog, "reject");
        QTRY_VERIFY(!exportDialog->property("visible").toBool());
        exportChosen(path);
        QTRY_COMPARE(message(), QStringLiteral("Exported %1 keys to users.jsonl.").arg(users));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds one line per exported key.
        QCOMPARE(int(file.readAll().count('\n')), users);

        vesk::waitFor(m_session->switchWorkspace(QStringLiteral("copy")));
        QTRY_VERIFY(browser()->subtitle().contains(QStringLiteral("\"copy\"")));
        w().click("importButton");
        // The menu opens with the focus on its first entry. Two Downs and Return choose the third
        // mode, index 2, which the import dialog carries as modeIndex.
        QTRY_VERIFY(w().item("menu_import_create") &&
                    w().item("menu_import_create")->hasActiveFocus());
        QTest::keyClick(w().window(), Qt::Key_Down);
        QTest::keyClick(w().window(), Qt::Key_Down);
        QTest::keyClick(w().window(), Qt::Key_Return);
        QObject *importDialog = fileDialog("importFileDialog");
        QVERIFY(importDialog);
        QTRY_VERIFY(importDialog->property("visible").toBool());
        QCOMPARE(importDialog->property("modeIndex").toInt(), 2);
        QMetaObject::invokeMethod(importDialog, "reject");
        QTRY_VERIFY(!importDialog->property("visible").toBool());
        importChosen(path, 2);
        QTRY_COMPARE(
            message(),
            QStringLiteral("Imported users.jsonl: %1 written, 0 skipped, 0 failed.").arg(users));
        // The "copy" workspace ends with exactly the exported keys.
        QTRY_COMPARE(browser()->keys()->rowCount(), users);
        // The transfer bar is gone once the import has finished.
        QVERIFY(!w().shows("transferBar"));
    }

    // Cancel on the bar stops the import between two keys: what was written
    // stays, the rest is not sent, and the message says so.
    void cancelStopsAnImportBetweenKeys() {
        m_server->createWorkspace(QStringLiteral("copy"));
        signIn();
        vesk::waitFor(m_session->switchWorkspace(QStringLiteral("copy")));
        QTRY_VERIFY(browser()->subtitle().contains(QStringLiteral("\"copy\"")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.jsonl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // So many lines that Cancel comes before the import ends, as the check on the written
        // count requires.
        const int lines = 20000;
        for (int i = 0; i < lines; ++i)
            file.write(QStringLiteral("{\"key\": \"n:%1\", \"type\": \"number\", \"value\": %1}\n")
                           .arg(i)
                           .toUtf8());
        file.close();

        // Mode 0 is the menu's first entry.
        importChosen(path, 0);
        // The bar appears at once, and both transfer buttons stay disabled while it runs.
        QVERIFY(w().item("transferBar")->isVisible());
        QCOMPARE(w().textOf("transferTitle"), QStringLiteral("Importing keys"));
        QVERIFY(!w().item("importButton")->isEnabled());
        QVERIFY(!w().item("exportButton")->isEnabled());
        QAccessibleInterface *cancel =
            QAccessible::queryAccessibleInterface(w().item("transferCancelButton"));
        QVERIFY(cancel && cancel->actionInterface());
        QCOMPARE(cancel->text(QAccessible::Name), QStringLiteral("Cancel"));
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Allows up to 20 seconds for the cancellation to take effect between keys.
        QTRY_VERIFY2_WITH_TIMEOUT(
            message().startsWith(QStringLiteral("Import of many.jsonl cancelled: ")),
            qPrintable(message()), 20000);
        QTRY_VERIFY(!w().shows("transferBar"));
        QVERIFY(w().item("importButton")->isEnabled());
        // The fifth word of the message (index 4), the one after "cancelled:", is read as the
        // count of keys written.
        const qint64 written = message().section(u' ', 4, 4).toLongLong();
        QVERIFY2(written < lines, qPrintable(message()));
        // The list shows the keys written, but at most 1000, the scan limit.
        QTRY_COMPARE(browser()->keys()->rowCount(), int(std::min<qint64>(written, 1000)));
    }

    // Every row is named by its key and described by kind and size.
    void rowsSpeakTheirKeys() {
        signIn();
        // "counter:visits" comes from the sample data.
        QTRY_VERIFY(rowShown(QStringLiteral("counter:visits")));
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(w().item("keyRow_counter:visits"));
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("counter:visits"));
        // The description starts with the key's kind, then its size.
        QVERIFY(row->text(QAccessible::Description).startsWith(QStringLiteral("number, ")));
    }

    // A value of 50,000 members opens, shows as text and as a tree, takes an
    // edit and is saved whole.
    void aBigValueOpensAndSavesWhole() {
        signIn();
        // The raw client writes the value straight to the server, without the application.
        DevServerRawClient raw;
        QVERIFY(raw.connectTo(m_server->port()));
        raw.hello();
        bj::object put;
        put["op"] = "put";
        put["key"] = "catalog:big";
        put["type"] = "object";
        put["value"] = bigObject(50000);
        // A reply holding "error" means the put failed.
        QVERIFY(!raw.api(put).contains("error"));
        // The reload lets the filter find the new key.
        browser()->reload();
        openKey(QStringLiteral("catalog:big"));
        // The value's text runs past two million characters.
        QVERIFY(detail()->valueText().size() > 2'000'000);

        w().click("segment_Tree");
        QTRY_VERIFY(w().shows("valueTree"));
        w().click("segment_Text");
        QTRY_VERIFY(w().shows("valueEditor"));

        QString text = detail()->valueText();
        // The text goes in before the last closing brace, so it adds a member after the last one.
        text.insert(text.lastIndexOf(u'}'), QStringLiteral(",\n  \"added\": true\n"));
        detail()->edited(text);
        detail()->save();
        // Allows up to 20 seconds for saving a value this size.
        QTRY_VERIFY_WITH_TIMEOUT(!detail()->saving(), 20000);
        QVERIFY2(!detail()->hasError(), qPrintable(detail()->errorText()));
        bj::object get;
        get["op"] = "get";
        get["key"] = "catalog:big";
        const bj::object stored = raw.api(get);
        // 50001 is the 50000 members plus "added"; the last member is then checked to confirm that
        // the value was saved whole.
        QCOMPARE(stored.at("value").as_object().size(), std::size_t(50001));
        QCOMPARE(stored.at("value").at("sku:149999").at("name").as_string(), "item 49999");
    }
};

VESK_GUI_TEST_MAIN(BrowserViewTest)
#include "browser_view_test.moc"
