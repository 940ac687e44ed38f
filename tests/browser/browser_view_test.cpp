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
#include "support/devserver_raw_client.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// An object of many members, as big values come (a few megabytes of text).
bj::object bigObject(int members) {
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
    std::unique_ptr<AppWindow> m_window;
    Session *m_session = nullptr;

    AppWindow &w() { return *m_window; }
    BrowserScreenState *browser() { return named<BrowserScreenState>(w(), "browserState"); }
    KeyDetailState *detail() { return named<KeyDetailState>(w(), "keyDetailState"); }
    bool rowShown(const QString &key) { return w().shows(QStringLiteral("keyRow_") + key); }

    void signIn(const QString &user = QStringLiteral("vesk"), const QString &password = {}) {
        ConnectRequest request =
            requestTo(m_server->port(), QStringLiteral("127.0.0.1"), user, password);
        std::unique_ptr<Session> session = vesk::waitFor(VeskStudioAppState::connectToServer(request));
        m_session = session.get();
        w().app()->_attach(std::move(session));
        QTRY_VERIFY(browser() != nullptr);
        QTRY_COMPARE(browser()->body(), QStringLiteral("rows"));
    }

    void openKey(const QString &key) {
        QTRY_VERIFY(rowShown(key));
        w().click(QStringLiteral("keyRow_") + key);
        QTRY_VERIFY(detail() && detail()->key() == key && detail()->phase() == u"ready");
    }

private slots:
    void init() {
        clearPreferences();
        DevServer::Options options;
        options.demo = true;
        m_server = startServer(options);
        m_window = std::make_unique<AppWindow>();
    }
    void cleanup() {
        m_window.reset();
        m_server.reset();
        m_session = nullptr;
    }

    void listsAndOpensAKey() {
        signIn();
        QVERIFY(w().shows("browserScreen"));
        QVERIFY(w().shows("selectKeyState"));
        QVERIFY(browser()->subtitle().startsWith(QStringLiteral("Keys of the workspace \"default\"  \u00B7  ")));
        openKey(QStringLiteral("greeting"));
        QVERIFY(!w().shows("selectKeyState"));
        QCOMPARE(w().textOf("detailKeyName"), QStringLiteral("greeting"));
        QCOMPARE(w().textOf("detailStatus"), QStringLiteral("Up to date"));
        QVERIFY(w().shows("expiryFact"));
        QVERIFY(!w().shows("textTreeSwitch"));
        QVERIFY(w().item("newKeyButton")->isEnabled());
    }

    // Up and Down walk the list, Ctrl+F and Escape work the filter, Ctrl+S
    // saves, Ctrl+N opens "New key" and Delete asks first.
    void keyboard() {
        signIn();
        QTest::keyClick(w().window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w().item("filterField")->hasActiveFocus());
        for (const QChar c : QStringLiteral("feature"))
            QTest::keyClick(w().window(), c.toLatin1());
        QTRY_COMPARE(browser()->keys()->rowCount(), 2);
        QTest::keyClick(w().window(), Qt::Key_Down);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:beta_search"));
        QVERIFY(w().item("keyList")->hasActiveFocus());
        QTest::keyClick(w().window(), Qt::Key_Down);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:dark_mode"));
        QTest::keyClick(w().window(), Qt::Key_Up);
        QCOMPARE(browser()->selectedKeyText(), QStringLiteral("feature:beta_search"));
        QTRY_VERIFY(detail() && detail()->phase() == u"ready");

        w().item("filterField")->forceActiveFocus();
        QTest::keyClick(w().window(), Qt::Key_Escape);
        QCOMPARE(browser()->filterText(), QString());
        QTRY_VERIFY(browser()->keys()->rowCount() > 2);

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
        QVERIFY(w().dialogItem("newKeyDialog", "newKeyName")->hasActiveFocus());
        for (const QChar c : QStringLiteral("note:tour"))
            QTest::keyClick(w().window(), c.toLatin1());
        w().click(w().dialogItem("newKeyDialog", "kindChip_object"));
        auto *state = named<NewKeyState>(w(), "newKeyState");
        QCOMPARE(state->valueText(), QStringLiteral("{}"));
        w().click(w().dialogItem("newKeyDialog", "createButton"));
        QTRY_VERIFY(!w().dialog("newKeyDialog"));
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
        vesk::waitFor(m_session->switchWorkspace(QStringLiteral("travel.flights")));
        QTRY_VERIFY(!before);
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
        QCOMPARE(w().textOf("detailStatus"), QStringLiteral("Read-only: you cannot modify this value."));
        for (const char *name : {"renameButton", "expiryButton", "deleteButton", "saveButton",
                                 "revertButton"})
            QVERIFY2(!w().item(name)->isEnabled(), name);
        QVERIFY(w().item("copyValueButton")->isEnabled());
        w().click("segment_Tree");
        QTRY_VERIFY(w().shows("valueTree"));
    }

    // Every row is named by its key and described by kind and size.
    void rowsSpeakTheirKeys() {
        signIn();
        QTRY_VERIFY(rowShown(QStringLiteral("counter:visits")));
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(w().item("keyRow_counter:visits"));
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("counter:visits"));
        QVERIFY(row->text(QAccessible::Description).startsWith(QStringLiteral("number, ")));
    }

    // A value of 50,000 members opens, shows as text and as a tree, takes an
    // edit and is saved whole.
    void aBigValueOpensAndSavesWhole() {
        signIn();
        DevServerRawClient raw;
        QVERIFY(raw.connectTo(m_server->port()));
        raw.hello();
        bj::object put;
        put["op"] = "put";
        put["key"] = "catalog:big";
        put["type"] = "object";
        put["value"] = bigObject(50000);
        QVERIFY(!raw.api(put).contains("error"));
        browser()->load();
        openKey(QStringLiteral("catalog:big"));
        QVERIFY(detail()->valueText().size() > 2'000'000);

        w().click("segment_Tree");
        QTRY_VERIFY(w().shows("valueTree"));
        w().click("segment_Text");
        QTRY_VERIFY(w().shows("valueEditor"));

        QString text = detail()->valueText();
        text.insert(text.lastIndexOf(u'}'), QStringLiteral(",\n  \"added\": true\n"));
        detail()->edited(text);
        detail()->save();
        QTRY_VERIFY_WITH_TIMEOUT(!detail()->saving(), 20000);
        QVERIFY2(!detail()->hasError(), qPrintable(detail()->errorText()));
        bj::object get;
        get["op"] = "get";
        get["key"] = "catalog:big";
        const bj::object stored = raw.api(get);
        QCOMPARE(stored.at("value").as_object().size(), std::size_t(50001));
        QCOMPARE(stored.at("value").at("sku:149999").at("name").as_string(), "item 49999");
    }
};

VESK_GUI_TEST_MAIN(BrowserViewTest)
#include "browser_view_test.moc"
