// The server and activity screens as they run in the home shell: what a
// screen reader is told about the figures and charts, the keyboard through
// the maintenance panel, the integrity dialog, the question before turning
// authentication off, and the activity feed with the shell's badge.

#include "devserver/dev_server.h"
#include "gui_support.h"
#include "screens/activity/activity_screen_state.h"
#include "screens/server/server_screen_state.h"
#include "screens/server_fixture.h"
#include "support/accessibility_walker.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// Starts a development server with demo data and debug commands enabled; the tests rely on the
// "debug checksum-errors" and "debug fragmentation" commands that these options allow.
std::unique_ptr<DevServer> debugServer() {
    DevServer::Options options;
    options.demo = true;
    options.debugCommands = true;
    return startServer(options);
}

// Returns an empty string when the object has no accessible interface, so a later comparison fails
// with a readable value instead of dereferencing null.
QString accessibleName(QObject *o) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

// Same lookup as accessibleName, reading the Description text instead; also empty when there is no
// interface.
QString accessibleDescription(QObject *o) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Description) : QString();
}

} // namespace

class ServerActivityViewTest : public QObject {
    Q_OBJECT

    static Session *signIn(AppWindow &w, quint16 port) {
        // The session is connected synchronously through waitFor and then handed to the app, which
        // from then on holds it.
        auto session = vesk::waitFor(
            VeskStudioAppState::connectToServer(requestTo(port), SessionTimings{1h, 50ms}));
        // The raw pointer is taken before the move, because the unique_ptr may be empty
        // afterwards; the caller uses this pointer to run commands.
        Session *shown = session.get();
        w.app()->attach(std::move(session));
        // qFatal aborts the whole run, because QVERIFY cannot be used in a helper that returns a
        // value.
        if (!QTest::qWaitFor([&] { return w.shows("homeShell"); }, 5000))
            qFatal("the home shell did not appear");
        // Waits until no request is outstanding, so the first health check's answer cannot
        // interleave with the commands a test sends next.
        if (!QTest::qWaitFor([&] { return shown->client()->pendingCount() == 0; }, 5000))
            qFatal("the first health check was never answered");
        return shown;
    }

    static ServerScreenState *openServer(AppWindow &w) {
        w.click("nav_server");
        ServerScreenState *state = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    // Looked up again on every poll, because the state object may not exist yet
                    // right after the navigation click.
                    state = named<ServerScreenState>(w, QStringLiteral("serverScreenState"));
                    return state && state->hasStats() && w.shows("maintenancePanel");
                },
                5000))
            qFatal("the server screen did not show its figures");
        // Never null here: every path that would leave it null has already ended the run through
        // qFatal.
        return state;
    }

    // Everything wrong with what a screen reader meets in one view (the
    // whole window with the shell around the screen, or the frame of an
    // open dialog), as one message.
    static QString problemsIn(QQuickItem *view) {
        // Gives an empty string when nothing is wrong, so comparing against QString() prints every
        // problem at once when a check fails.
        return accessibilityProblems(view).join(QLatin1Char('\n'));
    }
    static QQuickItem *dialogFrame(const AppWindow &w, const QString &name) {
        // Null when the dialog is not open; the frame is the parent of the dialog's content item,
        // which is the view checked for accessibility.
        QObject *dialog = w.dialog(name);
        auto *content = dialog ? dialog->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? content->parentItem() : nullptr;
    }

private slots:
    // Runs once, before any test of the case.
    void initTestCase() { actAsScreenReader(); }
    // Clears the stored preferences before each test, so nothing one test saved can change how the
    // next one starts.
    void init() { clearPreferences(); }

    void figuresAndChartsAreReadable() {
        auto server = debugServer();
        AppWindow w;
        signIn(w, server->port());
        ServerScreenState *state = openServer(w);
        QTRY_VERIFY(w.shows("overviewTiles"));
        // QTRY, because the whole window is checked only once the screen has finished building its
        // tiles.
        QTRY_COMPARE(problemsIn(w.window()->contentItem()), QString());
        // A tile says its heading, figure and caption.
        QQuickItem *keys = w.item("tile_Keys");
        QVERIFY(keys);
        const QString name = accessibleName(keys);
        QVERIFY2(name.startsWith(QStringLiteral("Keys: ")), qPrintable(name));
        QVERIFY(name.contains(QStringLiteral("with an expiry")));
        // Each chart reads out in a sentence.
        QQuickItem *sparkline = named<QQuickItem>(keys, QStringLiteral("tileSparkline"));
        QVERIFY(sparkline);
        QCOMPARE(accessibleName(sparkline), QStringLiteral("Keys history"));
        QVERIFY2(accessibleDescription(sparkline).startsWith(QStringLiteral("Latest ")),
                 qPrintable(accessibleDescription(sparkline)));
        QQuickItem *changes = w.item("changesChart");
        QVERIFY(changes);
        QCOMPARE(accessibleName(changes), QStringLiteral("Changes per minute"));
        // The chart's description must be exactly the sentence the screen state builds, so the
        // view cannot drift from the state's wording.
        QCOMPARE(accessibleDescription(changes), state->changesSummary());
        QQuickItem *donut = w.item("diskDonut");
        QVERIFY(donut);
        // For the donut the summary is carried in the accessible name rather than in the
        // description.
        QCOMPARE(accessibleName(donut), state->diskSummary());
        QVERIFY(accessibleName(donut).contains(QStringLiteral("reclaimable")));
    }

    void keyboardRunsMaintenanceAndClosesTheOutput() {
        auto server = debugServer();
        AppWindow w;
        Session *session = signIn(w, server->port());
        ServerScreenState *state = openServer(w);
        // Makes the server report one damaged checksum, which produces the "1 damaged" line
        // checked after the check has run.
        vesk::waitFor(session->run(QStringLiteral("debug checksum-errors 1")));
        QQuickItem *check = w.item("checkButton");
        // TabFocusReason makes the button behave as if the keyboard had reached it, which is the
        // path under test.
        check->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(check->hasActiveFocus());
        QCOMPARE(accessibleName(check), QStringLiteral("Check integrity"));
        QTest::keyClick(w.window(), Qt::Key_Space);
        QTRY_VERIFY(w.dialog("integrityDialog"));
        // A plain QVERIFY: the state's output must already be filled by the time the dialog
        // exists.
        QVERIFY(state->outputText().contains(QStringLiteral("1 damaged")));
        QTRY_COMPARE(
            w.dialogItem("integrityDialog", "integrityOutput")->property("text").toString(),
            state->outputText());
        QTRY_VERIFY(
            accessibleNamed(w.window(), QAccessible::Dialog, QStringLiteral("Integrity check")));
        QCOMPARE(problemsIn(dialogFrame(w, "integrityDialog")), QString());
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!w.dialog("integrityDialog"));
        // Closing with Escape must also clear the state's output flag, not only hide the dialog.
        QVERIFY(!state->outputShown());
        // Tab moves on from the check to the compression button.
        check->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QTRY_VERIFY(w.item("compressButton")->hasActiveFocus());
        // Enter opens the compression menu on its first entry; Down and Enter
        // choose the next one.
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(w.dialog("compressionMenu"));
        QTRY_VERIFY(accessibleNamed(w.window(), QAccessible::MenuItem,
                                    QStringLiteral("LZ4  -  fast, good ratio")));
        QCOMPARE(problemsIn(dialogFrame(w, "compressionMenu")), QString());
        QTRY_VERIFY(w.item("menu_compress_lz4")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Down);
        QTRY_VERIFY(w.item("menu_compress_zlib")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(!w.dialog("compressionMenu"));
        // QTRY, since the label changes only once the server has taken the new setting; busy must
        // then go back to false.
        QTRY_COMPARE(state->compressionLabel(), QStringLiteral("Compression: zlib"));
        QTRY_VERIFY(!state->busy());
    }

    void turningAuthenticationOffAsksFirst() {
        auto server = debugServer();
        AppWindow w;
        Session *session = signIn(w, server->port());
        // Gives the built-in account a password before authentication is switched on.
        vesk::waitFor(session->run(QStringLiteral("modify user vesk password 'view-test-pass'")));
        ServerScreenState *state = openServer(w);
        // Authentication is switched on through the state directly, so the dialog under test is
        // the one for turning it off.
        vesk::waitFor(state->switchAuth(true));
        QTRY_VERIFY(w.item("authSwitch")->property("checked").toBool());
        w.item("authSwitch")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window(), Qt::Key_Space);
        QTRY_VERIFY(w.dialog("confirmDialog"));
        // The switch shows the server's setting, not the click.
        QVERIFY(w.item("authSwitch")->property("checked").toBool());
        w.click(w.dialogItem("confirmDialog", "cancelButton"));
        QTRY_VERIFY(!w.dialog("confirmDialog"));
        // The setting is read back from the server to prove that the cancelled dialog sent
        // nothing.
        QCOMPARE(vesk::waitFor(session->run(QStringLiteral("config get auth_required")))
                     .text()
                     .trimmed(),
                 QStringLiteral("auth_required = true"));
        // The session's own flag and the switch must both still agree with the server.
        QVERIFY(session->authRequired());
        QVERIFY(w.item("authSwitch")->property("checked").toBool());
    }

    void activityListsAlertsAndTheBadgeFollows() {
        auto server = debugServer();
        AppWindow w;
        Session *session = signIn(w, server->port());
        // Drops whatever activity was recorded during sign-in.
        session->clearActivity();
        // The sample workspace starts fragmented: a healthy check ends that
        // alert's episode, so the next check raises it anew.
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0")));
        vesk::waitFor(session->checkHealth());
        // Cleared again so that the only entry left is the alert raised by the 0.6 check below.
        session->clearActivity();
        vesk::waitFor(session->run(QStringLiteral("debug fragmentation 0.6")));
        vesk::waitFor(session->checkHealth());
        // Exactly one unread alert; the badge count is taken from this.
        QCOMPARE(session->unreadAlerts(), 1);
        w.click("nav_activity");
        QTRY_VERIFY(w.shows("activityList"));
        // Opening the activity screen marks the alert as read, which brings the count back to 0.
        QTRY_COMPARE(session->unreadAlerts(), 0);
        QQuickItem *tile = w.item("activityTile_0");
        QVERIFY(tile);
        QVERIFY2(accessibleName(tile).startsWith(QStringLiteral("Disk fragmentation is 60%")),
                 qPrintable(accessibleName(tile)));
        // A single tile: the rail is a stub of 22 below the node's centre.
        QQuickItem *line = named<QQuickItem>(tile, QStringLiteral("railLine"));
        QCOMPARE(line->y(), 22.0);
        QCOMPARE(line->height(), 22.0);
        QTRY_COMPARE(problemsIn(w.window()->contentItem()), QString());

        // The filter answers the keyboard: Tab from "All" reaches the alerts,
        // Space picks them.
        w.item("filter_all")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QTRY_VERIFY(w.item("filter_alerts")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Space);
        // The state is looked up by name on every poll, and its filter is reported as a plain
        // word.
        QTRY_COMPARE(
            named<ActivityScreenState>(w, QStringLiteral("activityScreenState"))->filterName(),
            QStringLiteral("alerts"));
        QTRY_VERIFY(w.shows("activityTile_0"));
        // Enter on the next segment picks the changes, of which there are none.
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QTRY_VERIFY(w.item("filter_changes")->hasActiveFocus());
        QTest::keyClick(w.window(), Qt::Key_Return);
        // No changes were recorded, so the changes filter shows the empty view instead of the
        // list.
        QTRY_VERIFY(w.shows("activityEmpty"));
        // The alerts segment keeps its count in its name even while another filter is picked.
        QCOMPARE(accessibleName(w.item("filter_alerts")), QStringLiteral("Alerts (1)"));
        w.click("filter_all");
        QTRY_VERIFY(w.shows("activityList"));
        w.click("clearButton");
        QTRY_VERIFY(w.shows("activityEmpty"));
        QTRY_COMPARE(problemsIn(w.window()->contentItem()), QString());
        QCOMPARE(session->activityCount(), 0);
        // After clearing there is nothing left to clear, so the button is disabled.
        QVERIFY(!w.item("clearButton")->isEnabled());
    }
};

VESK_GUI_TEST_MAIN(ServerActivityViewTest)
#include "server_activity_view_test.moc"
