// The connect form's decisions: validation, the advice that follows the
// address, the encryption choice that follows the host until touched, the
// remembered connections, and what a successful attempt remembers.

#include "gui/gui_support.h"
#include "screens/connect/connect_screen_state.h"
#include "server_fixture.h"
#include "state/saved_connections.h"
#include "state/trusted_servers.h"
#include "theme.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <memory>
#include <utility>
#include <vector>

using namespace vesk;
using namespace vesk::test;

class ConnectScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test so the saved connections and trusted fingerprints start empty, which
    // the defaults test relies on.
    void init() { clearPreferences(); }

    // A new form starts on the local host with the default port and user. Encryption is off
    // because the host is local, and the saved list is empty.
    void startsWithTheDefaults() {
        ConnectScreenState form;
        QCOMPARE(form.host(), QStringLiteral("localhost"));
        QCOMPARE(form.port(), QStringLiteral("2911"));
        QCOMPARE(form.user(), QStringLiteral("vesk"));
        QVERIFY(form.password().isEmpty());
        QVERIFY(form.remember());
        QVERIFY(!form.tls());
        QVERIFY(!form.busy());
        QVERIFY(form.saved()->isEmpty());
    }

    // An empty expected text means that field shows no error. A password is required only for a
    // remote host, so "everything wrong", whose empty host is not remote, gets no password error.
    void validationStopsTheAttempt_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hostError");
        QTest::addColumn<QString>("portError");
        QTest::addColumn<QString>("passwordError");
        const QString noHost = QStringLiteral("Enter the address of the server");
        const QString badPort = QStringLiteral("1 - 65535");
        const QString needPassword = QStringLiteral("Required for a remote server");
        QTest::newRow("empty host") << ""
                                    << "2911"
                                    << "" << noHost << ""
                                    << "";
        QTest::newRow("blank host") << "   "
                                    << "2911"
                                    << "" << noHost << ""
                                    << "";
        QTest::newRow("port zero") << "localhost"
                                   << "0"
                                   << ""
                                   << "" << badPort << "";
        QTest::newRow("empty port") << "localhost"
                                    << ""
                                    << ""
                                    << "" << badPort << "";
        QTest::newRow("port too large") << "localhost"
                                        << "65536"
                                        << ""
                                        << "" << badPort << "";
        QTest::newRow("remote without password") << "10.0.0.5"
                                                 << "2911"
                                                 << ""
                                                 << ""
                                                 << "" << needPassword;
        QTest::newRow("everything wrong") << ""
                                          << "0"
                                          << "" << noHost << badPort << "";
        QTest::newRow("remote, no port, no password") << "db.example.net"
                                                      << ""
                                                      << ""
                                                      << "" << badPort << needPassword;
    }
    // An attempt that fails validation ends without ever becoming busy, and leaves the general
    // error empty; only the field errors are set.
    void validationStopsTheAttempt() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, password);
        ConnectScreenState form;
        form.setHost(host);
        form.setPort(port);
        form.setPassword(password);
        vesk::waitFor(form.connectTask());
        QTEST(form.hostError(), "hostError");
        QTEST(form.portError(), "portError");
        QTEST(form.passwordError(), "passwordError");
        QVERIFY(!form.busy());
        QVERIFY(form.error().isEmpty());
    }

    // A zero in the table means the text is refused. Zero can stand for refusal because 0 is
    // itself outside the allowed range.
    void portsAreReadAsNumbersInRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port"); // 0: none
        QTest::newRow("default") << "2911" << 2911;
        QTest::newRow("surrounding blanks") << " 80 " << 80;
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("beyond") << "99999" << 0;
        QTest::newRow("letters") << "29a1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void portsAreReadAsNumbersInRange() {
        QFETCH(QString, text);
        QFETCH(int, port);
        // The text is trimmed before it is read: " 80 " gives 80, while "29a1" and "99999" give
        // nothing.
        QCOMPARE(ConnectScreenState::parsePort(text).value_or(0), port);
    }

    void adviceFollowsTheAddress_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("passwordHint");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<Tone>("hintTone");
        const QString here =
            QStringLiteral("This computer: the password may be empty when authentication is off.");
        const QString away = QStringLiteral("Remote server: a password is required to connect.");
        QTest::newRow("localhost")
            << "localhost" << false << "Leave empty if none" << here << Tone::Muted;
        QTest::newRow("capitals and blanks")
            << "  LOCALHOST " << false << "Leave empty if none" << here << Tone::Muted;
        QTest::newRow("loopback range")
            << "127.10.0.1" << false << "Leave empty if none" << here << Tone::Muted;
        QTest::newRow("empty host is not remote")
            << "" << false << "Leave empty if none" << here << Tone::Muted;
        QTest::newRow("private address")
            << "10.0.0.5" << true << "Required" << away << Tone::Warning;
        QTest::newRow("any address") << "0.0.0.0" << true << "Required" << away << Tone::Warning;
    }
    // QTEST compares each value with the column of the same name in the current data row.
    void adviceFollowsTheAddress() {
        QFETCH(QString, host);
        ConnectScreenState form;
        form.setHost(host);
        QTEST(form.remote(), "remote");
        QTEST(form.passwordHint(), "passwordHint");
        QTEST(form.hintText(), "hint");
        QTEST(form.hintTone(), "hintTone");
    }

    // Until the user touches encryption, it follows the host: on for a remote host, off for a
    // local one.
    void encryptionFollowsTheHostUntilTouched() {
        ConnectScreenState form;
        form.setHost("10.0.0.5");
        QVERIFY(form.tls());
        QCOMPARE(form.encryptionText(),
                 QStringLiteral(
                     "Encrypted (TLS): the password and the data are protected on the network."));
        QCOMPARE(form.encryptionTone(), Tone::Success);
        form.setHost("localhost");
        QVERIFY(!form.tls());
        QCOMPARE(form.encryptionText(), QStringLiteral("Not needed on this computer."));
        QCOMPARE(form.encryptionTone(), Tone::Muted);

        // Once the user turns it off, the choice sticks. Later hosts, including another remote one
        // reached by way of localhost, leave it off, and the remote host is warned about with the
        // open-lock icon.
        form.setHost("10.0.0.5");
        form.setTlsByUser(false);
        QVERIFY(form.tlsTouched());
        QCOMPARE(form.encryptionText(),
                 QStringLiteral(
                     "Not encrypted: the password would travel in clear. Turn encryption on."));
        QCOMPARE(form.encryptionTone(), Tone::Warning);
        QCOMPARE(form.encryptionIcon(), QStringLiteral("lock_open"));
        form.setHost("10.0.0.6");
        QVERIFY(!form.tls());
        form.setHost("localhost");
        form.setHost("192.168.1.10");
        QVERIFY(!form.tls());
    }

    // A keystroke notifies only the properties whose value moved, so the
    // large form re-evaluates only the bindings that show them.
    void aKeystrokeNotifiesWhatItMoved_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("notified");
        QTest::newRow("user") << "user"
                              << "vesk2" << QStringList{"user"};
        QTest::newRow("port") << "port"
                              << "29110" << QStringList{"port"};
        QTest::newRow("password") << "password"
                                  << "s" << QStringList{"password"};
        QTest::newRow("host staying on this computer") << "host"
                                                       << "127.0.0.1" << QStringList{"host"};
        QTest::newRow("host leaving this computer")
            << "host"
            << "db"
            << QStringList{
                   "encryptionIcon", "encryptionText", "encryptionTone", "hintIcon", "hintText",
                   "hintTone",       "host",           "passwordHint",   "remote",   "tls"};
    }
    // Walks the form's own properties, starting at propertyOffset so inherited QObject ones are
    // skipped, and spies on every non-constant one. Any non-constant property without a notify
    // signal fails the test.
    void aKeystrokeNotifiesWhatItMoved() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, notified);
        ConnectScreenState form;
        const QMetaObject *meta = form.metaObject();
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.isConstant())
                continue;
            QVERIFY2(property.hasNotifySignal(), property.name());
            spies.emplace_back(QString::fromLatin1(property.name()),
                               std::make_unique<QSignalSpy>(&form, property.notifySignal()));
        }
        // setProperty returns false when the name is not a declared, writable property, so a
        // mistyped field name fails here instead of silently adding a dynamic property.
        QVERIFY(form.setProperty(field.toLatin1().constData(), typed));
        QStringList moved;
        for (const auto &[name, spy] : spies) {
            if (spy->count() > 0)
                moved << name;
            // A property may be notified at most once per keystroke; a second emission would
            // re-run its bindings for nothing.
            QVERIFY2(spy->count() <= 1, qPrintable(name));
        }
        moved.sort();
        QCOMPARE(moved, notified);
    }

    // The tip names the action the toggle will take next, not the current state: hidden reads
    // "Show password".
    void passwordToggleNamesWhatItWillDo() {
        ConnectScreenState form;
        QCOMPARE(form.passwordToggleTip(), QStringLiteral("Show password"));
        form.toggleShowPassword();
        QVERIFY(form.showPassword());
        QCOMPARE(form.passwordToggleTip(), QStringLiteral("Hide password"));
    }

    // Saved connections are listed newest first, so index 0 is the later entry, bob's, which is
    // marked local. Index 1 is ann's remote entry.
    void aChipFillsTheFormAndTakesTheEncryptionInHand() {
        SavedConnections::remember({"10.1.2.3", 3000, "ann", true});
        SavedConnections::remember({"localhost", 2911, "bob", false});
        ConnectScreenState form;
        QCOMPARE(form.saved()->count(), 2);
        const QModelIndex newest = form.saved()->index(0);
        QCOMPARE(newest.data(SavedConnectionList::LabelRole).toString(),
                 QStringLiteral("bob@localhost:2911"));
        QVERIFY(newest.data(SavedConnectionList::LocalRole).toBool());

        form.setPassword("typed before");
        form.setHost("");
        vesk::waitFor(form.connectTask()); // leaves a validation text behind
        QSignalSpy focus(&form, &ConnectScreenState::passwordFocusRequested);
        // Filling from a chip replaces the host, port and user and empties any typed password. It
        // takes the chip's encryption choice as the user's own, marking it touched, and asks once
        // for password focus.
        form.fill(1);
        QCOMPARE(form.host(), QStringLiteral("10.1.2.3"));
        QCOMPARE(form.port(), QStringLiteral("3000"));
        QCOMPARE(form.user(), QStringLiteral("ann"));
        QVERIFY(form.password().isEmpty());
        QVERIFY(form.tls());
        QVERIFY(form.tlsTouched());
        QCOMPARE(focus.count(), 1);
        // Touched: the host no longer decides.
        form.setHost("localhost");
        QVERIFY(form.tls());
    }

    // Forgetting index 1 removes the older, remote entry together with its trusted fingerprint,
    // leaving the other server's fingerprint alone. savedChanged is emitted exactly once.
    void forgettingAChipForgetsItsCertificate() {
        SavedConnections::remember({"10.1.2.3", 3000, "ann", true});
        SavedConnections::remember({"localhost", 2911, "vesk", false});
        TrustedServers::trust("10.1.2.3", 3000, "AB:CD");
        TrustedServers::trust("localhost", 2911, "EF:01");
        ConnectScreenState form;
        QSignalSpy saved(&form, &ConnectScreenState::savedChanged);
        form.forget(1);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(form.saved()->count(), 1);
        QCOMPARE(form.savedConnections().first().label(), QStringLiteral("vesk@localhost:2911"));
        QVERIFY(!TrustedServers::fingerprintOf("10.1.2.3", 3000));
        QCOMPARE(TrustedServers::fingerprintOf("localhost", 2911).value_or(QString()),
                 QStringLiteral("EF:01"));
        // An index past the end is ignored, and the list keeps its one entry.
        form.forget(7); // no such chip
        QCOMPARE(form.saved()->count(), 1);
    }

    // A user of only blanks counts as empty and falls back to the default user, both for the
    // session and for the saved label.
    void anEmptyUserConnectsAndIsRememberedAsVesk() {
        auto server = startServer();
        VeskStudioAppState root;
        ConnectScreenState form;
        form.setApp(&root);
        form.setHost("127.0.0.1");
        form.setPort(QString::number(server->port()));
        form.setUser("   ");
        vesk::waitFor(form.connectTask());
        // On failure, the form's error text is printed to explain why no session was attached.
        QVERIFY2(root.session(), qPrintable(form.error()));
        QCOMPARE(root.session()->user(), QStringLiteral("vesk"));
        const auto remembered = SavedConnections::load();
        QCOMPARE(remembered.size(), 1);
        QCOMPARE(remembered.first().label(),
                 QStringLiteral("vesk@127.0.0.1:%1").arg(server->port()));
        QVERIFY(!form.busy());
    }

    // With remember turned off, a successful connection adds nothing to the saved list, and the
    // entry that was already there stays.
    void withRememberClearedTheListStaysAsItWas() {
        SavedConnections::remember({"10.9.9.9", 2911, "ann", false});
        auto server = startServer();
        VeskStudioAppState root;
        ConnectScreenState form;
        form.setApp(&root);
        form.setHost("127.0.0.1");
        form.setPort(QString::number(server->port()));
        form.toggleRemember();
        QVERIFY(!form.remember());
        vesk::waitFor(form.connectTask());
        QVERIFY(root.session());
        const auto remembered = SavedConnections::load();
        QCOMPARE(remembered.size(), 1);
        QCOMPARE(remembered.first().label(), QStringLiteral("ann@10.9.9.9:2911"));
    }

    // A failed attempt shows a message built from the trimmed address, followed by advice to start
    // the server. It keeps the inputs exactly as typed, blanks and password included, and
    // remembers nothing.
    void aFailureIsShownCleanAndKeepsTheInputs() {
        const quint16 nowhere = closedPort();
        VeskStudioAppState root;
        ConnectScreenState form;
        form.setApp(&root);
        form.setHost(" 127.0.0.1 ");
        form.setPort(QString::number(nowhere));
        form.setPassword("kept");
        vesk::waitFor(form.connectTask());
        QVERIFY2(
            form.error().startsWith(QStringLiteral("Cannot reach 127.0.0.1:%1 (").arg(nowhere)),
            qPrintable(form.error()));
        QVERIFY(form.error().endsWith(QStringLiteral("Is VazaRI started?")));
        QCOMPARE(form.host(), QStringLiteral(" 127.0.0.1 "));
        QCOMPARE(form.password(), QStringLiteral("kept"));
        QVERIFY(!form.busy());
        QVERIFY(!root.session());
        QVERIFY(SavedConnections::load().isEmpty());
    }

    // The root's lost-connection notice is shown by the form until an attempt of its own fails;
    // the form's error then takes its place.
    void theLostNoticeGivesWayToAnError() {
        auto server = startServer();
        VeskStudioAppState root;
        root.attach(vesk::waitFor(VeskStudioAppState::connectToServer(requestTo(server->port()))));
        server.reset();
        QTRY_VERIFY(!root.notice().isEmpty());

        ConnectScreenState form;
        form.setApp(&root);
        QCOMPARE(form.visibleNotice(), root.notice());
        form.setHost("127.0.0.1");
        form.setPort(QString::number(closedPort()));
        vesk::waitFor(form.connectTask());
        QVERIFY(!form.error().isEmpty());
        QVERIFY(form.visibleNotice().isEmpty());
    }
};

VESK_GUI_TEST_MAIN(ConnectScreenTest)
#include "connect_screen_test.moc"
