// The first-use trust dialog, met through the connect screen against a
// development server with a self-signed certificate.

#include "gui_support.h"
#include "screens/server_fixture.h"
#include "state/trusted_servers.h"
#include "widgets/trust_dialog.h"

using namespace vesk;
using namespace vesk::test;

class TrustDialogGuiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;

    // Connect with encryption switched on by hand (127.0.0.1 is local, so the
    // form would not turn it on by itself), and wait for the dialog.
    void connectWithTls(const AppWindow &w) {
        w.type("hostField", "127.0.0.1");
        w.type("portField", QString::number(m_server->port()));
        w.click("tlsSwitch");
        QTRY_VERIFY(w.form()->tls());
        w.click("connectButton");
    }

private slots:
    void init() {
        clearPreferences();
        m_server = startTlsServer();
    }
    void cleanup() { m_server.reset(); }

    void theDialogShowsTheServerAndItsFingerprint() {
        AppWindow w;
        connectWithTls(w);
        QTRY_VERIFY(w.dialog("trustDialog"));
        const QString label = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
        QCOMPARE(w.textOf("trustMessage"),
                 QStringLiteral("This is the first encrypted connection to %1. Its certificate "
                                "has this SHA-256 fingerprint:")
                     .arg(label));
        // Shown with break marks after the colons, read without them.
        QCOMPARE(plainFingerprint(w.textOf("fingerprint")), m_server->tlsFingerprint());
        QVERIFY(w.form()->busy());
        // A tap beside the dialog leaves it open.
        w.clickAt(QPoint(8, 8));
        QCoreApplication::processEvents();
        QVERIFY(w.dialog("trustDialog"));
        QVERIFY(w.form()->busy());
        w.click(w.dialogItem("trustDialog", "cancelButton"));
        QTRY_VERIFY(!w.form()->busy());
    }

    void cancelRefusesTheCertificateAndStoresNothing() {
        AppWindow w;
        connectWithTls(w);
        QTRY_VERIFY(w.dialog("trustDialog"));
        w.click(w.dialogItem("trustDialog", "cancelButton"));
        QTRY_VERIFY(w.shows("errorNotice"));
        QCOMPARE(
            w.textOf("errorNotice"),
            QStringLiteral("Connection cancelled: the certificate of 127.0.0.1:%1 was not trusted.")
                .arg(m_server->port()));
        QVERIFY(!TrustedServers::fingerprintOf("127.0.0.1", m_server->port()));
        QVERIFY(!w.app()->session());
        QTRY_VERIFY(!w.dialog("trustDialog"));
    }

    void trustConnectsAndIsNotAskedAgain() {
        AppWindow w;
        connectWithTls(w);
        QTRY_VERIFY(w.dialog("trustDialog"));
        w.click(w.dialogItem("trustDialog", "trustButton"));
        QTRY_VERIFY(w.app()->session());
        QCOMPARE(TrustedServers::fingerprintOf("127.0.0.1", m_server->port()).value_or(QString()),
                 m_server->tlsFingerprint());
        QVERIFY(w.app()->session()->tls());
        // The dialog's shade takes clicks until it has faded out.
        QTRY_VERIFY(!w.dialog("trustDialog"));

        QTRY_VERIFY(w.shows("serversButton"));
        w.click("serversButton");
        QTRY_VERIFY(w.shows("menu_disconnect"));
        w.click("menu_disconnect");
        QTRY_VERIFY(w.shows("connectScreen"));
        // The remembered chip brings back the encrypted connection, and the
        // pinned certificate lets it through without a question.
        QTRY_VERIFY(w.shows("savedChip0"));
        w.click("savedChip0");
        QTRY_VERIFY(w.form()->tls());
        w.click("connectButton");
        QTRY_VERIFY(w.app()->session());
        QVERIFY(!w.dialog("trustDialog"));
    }

    void closingTheWindowAnswersNo() {
        auto w = std::make_unique<AppWindow>();
        connectWithTls(*w);
        QTRY_VERIFY(w->dialog("trustDialog"));
        w.reset();
        // The waiting attempt ends instead of hanging on a dialog that is gone.
        QTRY_COMPARE(m_server->connectionCount(), 0);
        QVERIFY(!TrustedServers::fingerprintOf("127.0.0.1", m_server->port()));
    }
};

VESK_GUI_TEST_MAIN(TrustDialogGuiTest)
#include "trust_dialog_gui_test.moc"
