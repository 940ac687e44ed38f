// The connect screen as it runs: typed into, pressed and clicked through the
// real views of the program, against development servers in this process.

#include "gui_support.h"
#include "screens/server_fixture.h"
#include "state/saved_connections.h"
#include "state/trusted_servers.h"
#include "support/accessibility_walker.h"
#include "support/scripted_peer.h"
#include "theme.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace vesk;
using namespace vesk::test;

class ConnectScreenGuiTest : public QObject {
    Q_OBJECT

    static void pointAt(const AppWindow &w, quint16 port) {
        // Points the form at the loopback address and the given port; the user and password fields
        // keep their defaults.
        w.type("hostField", "127.0.0.1");
        w.type("portField", QString::number(port));
    }

private slots:
    // Clears stored preferences before each test so saved connections and trusted servers from one
    // test never show up as chips or certificates in the next.
    void init() { clearPreferences(); }

    void theFirstScreenIsTheConnectForm() {
        AppWindow w;
        QCOMPARE(w.window()->title(), QStringLiteral("Vesk Studio"));
        QVERIFY(w.shows("connectScreen"));
        QCOMPARE(w.find<QQuickItem>("hostField")->property("text").toString(),
                 QStringLiteral("localhost"));
        QCOMPARE(w.find<QQuickItem>("portField")->property("text").toString(),
                 QStringLiteral("2911"));
        QCOMPARE(w.find<QQuickItem>("userField")->property("text").toString(),
                 QStringLiteral("vesk"));
        QVERIFY(!w.shows("lostNotice"));
        QVERIFY(!w.shows("errorNotice"));
        QVERIFY(!w.app()->session());
    }

    // An empty host and port 0 raise both field errors, and busy stays false, meaning no
    // connection was tried. A non-local host then turns encryption on and asks for a password, so
    // submitting without one shows only the password error.
    void validationTextsAppearUnderTheirInputs() {
        AppWindow w;
        w.type("hostField", "");
        w.type("portField", "0");
        w.click("connectButton");
        QTRY_VERIFY(w.shows("hostFieldError"));
        QCOMPARE(w.textOf("hostFieldError"), QStringLiteral("Enter the address of the server"));
        QVERIFY(w.shows("portFieldError"));
        QCOMPARE(w.textOf("portFieldError"), QStringLiteral("1 - 65535"));
        QVERIFY(!w.form()->busy());

        w.type("hostField", "10.0.0.5");
        w.type("portField", "2911");
        QVERIFY(w.form()->tls());
        QCOMPARE(w.find<QQuickItem>("passwordField")->property("placeholderText").toString(),
                 QStringLiteral("Required"));
        QCOMPARE(w.textOf("hostHint"),
                 QStringLiteral("Remote server: a password is required to connect."));
        w.click("connectButton");
        QTRY_VERIFY(w.shows("passwordFieldError"));
        QCOMPARE(w.textOf("passwordFieldError"), QStringLiteral("Required for a remote server"));
        QVERIFY(!w.shows("hostFieldError"));
        QVERIFY(!w.form()->busy());
    }

    // Letters are dropped and the text is cut at five digits, so "12a3456789" leaves "12345".
    void thePortInputTakesOnlyFiveDigits() {
        AppWindow w;
        w.type("portField", "12a3456789");
        QCOMPARE(w.find<QQuickItem>("portField")->property("text").toString(),
                 QStringLiteral("12345"));
    }

    // A non-local host turns encryption on by itself; once the user flips the switch, typing
    // another non-local host leaves it off.
    void switchingEncryptionByHandStopsItFollowingTheHost() {
        AppWindow w;
        w.type("hostField", "10.0.0.5");
        QVERIFY(w.find<QQuickItem>("tlsSwitch")->property("checked").toBool());
        w.click("tlsSwitch");
        QTRY_VERIFY(!w.form()->tls());
        QCOMPARE(w.textOf("encryptionHint"),
                 QStringLiteral(
                     "Not encrypted: the password would travel in clear. Turn encryption on."));
        w.type("hostField", "10.0.0.99");
        QVERIFY(!w.find<QQuickItem>("tlsSwitch")->property("checked").toBool());
    }

    void enterInAnyInputConnects_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("host") << "hostField";
        QTest::newRow("port") << "portField";
        QTest::newRow("user") << "userField";
        QTest::newRow("password") << "passwordField";
    }
    void enterInAnyInputConnects() {
        QFETCH(QString, input);
        auto server = startServer();
        AppWindow w;
        pointAt(w, server->port());
        w.pressEnterIn(input);
        QTRY_VERIFY(w.app()->session());
        QTRY_VERIFY(w.shows("homeShell"));
        QCOMPARE(w.textOf("accountAddress"), QStringLiteral("127.0.0.1:%1").arg(server->port()));
        QVERIFY(!w.item("connectScreen"));
    }

    void whileBusyTheFormWaitsAndIgnoresMoreAttempts() {
        ScriptedPeer peer; // accepts, never greets back until told
        AppWindow w;
        pointAt(w, peer.port());
        w.pressEnterIn("passwordField");
        QVERIFY(peer.waitForRequests(1));
        // While the peer stays silent the form is busy: the spinner shows, and the button, inputs
        // and switch are disabled.
        QTRY_VERIFY(w.form()->busy());
        QVERIFY(w.shows("connectSpinner"));
        QVERIFY(!w.item("connectButton")->isEnabled());
        QVERIFY(!w.item("hostField")->isEnabled());
        QVERIFY(!w.item("passwordField")->isEnabled());
        QVERIFY(!w.item("tlsSwitch")->isEnabled());
        w.click("connectButton");
        w.form()->submit(); // Enter again, whatever has the focus
        // Processing events gives any second attempt the chance to reach the peer, so a count of 1
        // shows that both the click and the repeated submit were ignored.
        QCoreApplication::processEvents();
        QCOMPARE(peer.connectionCount(), 1);

        // A reply that is not a database greeting ends the attempt with the not-a-server notice
        // and enables the form again.
        peer.reply(0, "Not a database at all");
        QTRY_VERIFY(!w.form()->busy());
        // The notice fades in from nothing.
        QTRY_VERIFY(w.shows("errorNotice"));
        QCOMPARE(w.textOf("errorNotice"),
                 QStringLiteral("127.0.0.1:%1 is not a VazaRI server.").arg(peer.port()));
        QVERIFY(w.item("hostField")->isEnabled());
        QVERIFY(!w.shows("connectSpinner"));
    }

    void aLostConnectionBringsTheFormBackWithItsNotice() {
        auto server = startServer();
        const quint16 port = server->port();
        AppWindow w;
        pointAt(w, port);
        w.click("connectButton");
        QTRY_VERIFY(w.shows("homeShell"));

        // Destroying the server drops the live session, which must bring the connect screen back
        // with the lost notice.
        server.reset();
        QTRY_VERIFY(w.shows("connectScreen"));
        QTRY_VERIFY(w.shows("lostNotice"));
        const QString lost = QStringLiteral("The connection to 127.0.0.1:%1 was lost.").arg(port);
        QCOMPARE(w.textOf("lostNotice"), lost);
        // A fresh form with its defaults.
        QCOMPARE(w.find<QQuickItem>("hostField")->property("text").toString(),
                 QStringLiteral("localhost"));

        // The next failure takes the notice's place.
        pointAt(w, port);
        // Nothing listens on that port any more, so this attempt fails to reach it and its error
        // notice replaces the lost notice.
        w.click("connectButton");
        QTRY_VERIFY(w.shows("errorNotice"));
        QVERIFY(!w.shows("lostNotice"));
        QVERIFY(w.textOf("errorNotice")
                    .startsWith(QStringLiteral("Cannot reach 127.0.0.1:%1").arg(port)));
    }

    // Disconnecting from the servers menu must close the server-side connection and return to the
    // form without a lost notice; processing events first lets a late notice appear before the
    // check.
    void disconnectReturnsToAFreshFormWithoutANotice() {
        auto server = startServer();
        AppWindow w;
        pointAt(w, server->port());
        w.click("connectButton");
        QTRY_VERIFY(w.shows("serversButton"));
        w.click("serversButton");
        QTRY_VERIFY(w.shows("menu_disconnect"));
        w.click("menu_disconnect");
        QTRY_VERIFY(w.shows("connectScreen"));
        QTRY_COMPARE(server->connectionCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!w.shows("lostNotice"));
        QVERIFY(!w.item("homeShell"));
        // The connection was remembered and is offered as a chip.
        QTRY_VERIFY(w.shows("savedChip0"));
    }

    void aChipFillsTheFormAndPutsTheCursorInThePassword() {
        // The first connection remembered ends up as savedChip1, so the chip at index 0 is the
        // later one; clicking it fills every field, clears the password typed beforehand and moves
        // focus to the password input.
        SavedConnections::remember({"10.1.2.3", 3000, "ann", true});
        SavedConnections::remember({"localhost", 2911, "bob", false});
        AppWindow w;
        QTRY_VERIFY(w.shows("savedChip1"));
        w.type("passwordField", "secret");
        w.click("savedChip1");
        QTRY_COMPARE(w.find<QQuickItem>("hostField")->property("text").toString(),
                     QStringLiteral("10.1.2.3"));
        QCOMPARE(w.find<QQuickItem>("portField")->property("text").toString(),
                 QStringLiteral("3000"));
        QCOMPARE(w.find<QQuickItem>("userField")->property("text").toString(),
                 QStringLiteral("ann"));
        QCOMPARE(w.find<QQuickItem>("passwordField")->property("text").toString(), QString());
        QVERIFY(w.find<QQuickItem>("tlsSwitch")->property("checked").toBool());
        QTRY_VERIFY(w.item("passwordField")->hasActiveFocus());
    }

    void forgetRemovesTheChipAndItsCertificate() {
        SavedConnections::remember({"10.1.2.3", 3000, "ann", true});
        // Forgetting must remove both the saved entry and the trusted fingerprint stored for the
        // same host and port.
        TrustedServers::trust("10.1.2.3", 3000, "AB:CD");
        AppWindow w;
        QTRY_VERIFY(w.shows("forgetButton0"));
        w.click("forgetButton0");
        QTRY_VERIFY(!w.item("savedChip0"));
        QVERIFY(SavedConnections::load().isEmpty());
        QVERIFY(!TrustedServers::fingerprintOf("10.1.2.3", 3000));
    }

    // Tapping anywhere on the row flips the remember flag and unchecks the box; tapping the box
    // itself flips it back.
    void theRememberRowFlipsWhereverItIsTapped() {
        AppWindow w;
        QVERIFY(w.form()->remember());
        w.click("rememberRow");
        QTRY_VERIFY(!w.form()->remember());
        QVERIFY(!w.find<QQuickItem>("rememberBox")->property("checked").toBool());
        w.click("rememberBox");
        QTRY_VERIFY(w.form()->remember());
    }

    void theEyeShowsAndHidesThePassword() {
        AppWindow w;
        QQuickItem *password = w.item("passwordField");
        QCOMPARE(password->property("echoMode").toInt(), 2); // TextInput.Password
        w.click("showPasswordButton");
        // 0 is TextInput.Normal, so the password is now shown in clear.
        QTRY_COMPARE(password->property("echoMode").toInt(), 0);
    }

    void theBrandPanelNeedsAWideWindow() {
        AppWindow w;
        QVERIFY(w.shows("brandPanel"));
        // At 900 px wide the brand panel is hidden and the card takes a fixed width of 400 plus
        // 72.
        w.window()->resize(900, 800);
        QTRY_VERIFY(!w.shows("brandPanel"));
        QTRY_COMPARE(w.item("connectCard")->width(), 400.0 + 72);
    }

    // The headline's colour runs from the brand's white on the left to its
    // blue on the right, each strip of it the same text in one colour; a
    // screen reader hears it once, from the headline itself.
    void theHeadlineRunsFromWhiteToBlueAndIsReadOnce() {
        AppWindow w;
        QTRY_VERIFY(w.shows("brandPanel"));
        QList<QQuickItem *> strips;
        // Walks brandPanel's whole item tree and picks every item named headlineStrip at any
        // depth; they are then sorted left to right by x.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("headlineStrip"))
                strips << item;
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(w.item("brandPanel"));
        std::sort(strips.begin(), strips.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        // More than 20 strips are expected; on failure the message prints how many were found.
        QVERIFY2(strips.size() > 20, qPrintable(QString::number(strips.size())));
        // Each strip has the colour at its middle: the first is all but white.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        QVERIFY(near(strips.first()->property("color").value<QColor>(),
                     QColor::fromRgba(palette::brandTitleTop)));
        QCOMPARE(strips.last()->property("color").value<QColor>(),
                 QColor::fromRgba(palette::brandTitleBottom));
        // reached follows the right edge of the strips: each must start exactly where the last one
        // ended, and the final edge must equal the headline's width, so there are no gaps or
        // overlaps.
        qreal reached = 0;
        for (QQuickItem *strip : strips) {
            QCOMPARE(strip->x(), reached);
            reached = strip->x() + strip->width();
            QCOMPARE(strip->childItems().size(), 1);
            QQuickItem *text = strip->childItems().first();
            QCOMPARE(text->property("text").toString(),
                     QStringLiteral("Your databases,\nclear at a glance."));
            QVERIFY(text->isVisible());
            // Every strip's text is hidden from accessibility, while the headline is exposed as
            // static text with the full wording, so a screen reader hears it once.
            QVERIFY(walker::ignored(text));
        }
        QQuickItem *headline = strips.first()->parentItem();
        QCOMPARE(reached, headline->width());
        QAccessibleInterface *read = walker::exposed(headline);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name),
                 QStringLiteral("Your databases,\nclear at a glance."));
    }

    // The card is built once the window's first frame is on screen; a window
    // that is not drawn yet (started minimised) gets it all the same.
    void aWindowNotDrawnYetStillGetsItsForm() {
        // A bare engine and window are used instead of AppWindow, so the window is never shown;
        // the form must still appear, which the test waits up to 5000 ms to see.
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadRoot(engine);
        QVERIFY(window);
        QVERIFY(!window->isExposed());
        QTRY_VERIFY_WITH_TIMEOUT(named<QQuickItem>(window->contentItem(), "hostField"), 5000);
        QVERIFY(named<QQuickItem>(window->contentItem(), "connectButton"));
    }
};

VESK_GUI_TEST_MAIN(ConnectScreenGuiTest)
#include "connect_screen_gui_test.moc"
