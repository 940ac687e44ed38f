// The application root: the one road to a loaded session, and how sessions
// are attached, dropped, replaced and noticed lost, each disposed once.

#include "gui/gui_support.h"
#include "screens/vesk_studio_app_state.h"
#include "server_fixture.h"
#include "state/trusted_servers.h"
#include "support/async_helpers.h"
#include "support/scripted_peer.h"

#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;

namespace {

// Waits for the static connect, which returns a session that is already loaded, so callers can
// attach it or inspect it at once.
std::unique_ptr<Session> connectNow(ConnectRequest request) {
    return vesk::waitFor(VeskStudioAppState::connectToServer(std::move(request)));
}

} // namespace

class AppRootTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so stored saved connections and trusted fingerprints from one test
    // cannot change what the next one sees.
    void init() { clearPreferences(); }

    // The host is passed with blanks around it; the session's address must come out trimmed as
    // host:port, with the default user and an open client.
    void connectingLoadsTheSessionWithTheTrimmedHost() {
        auto server = startServer();
        auto session = connectNow(requestTo(server->port(), QStringLiteral("  127.0.0.1 ")));
        QVERIFY(session);
        QCOMPARE(session->address(), QStringLiteral("127.0.0.1:%1").arg(server->port()));
        QCOMPARE(session->user(), QStringLiteral("vesk"));
        QVERIFY(!session->client()->isClosed());
    }

    // A disconnect the user asks for drops the session at once and leaves no notice. Disposal is
    // reported only when the old connection has finished closing.
    void disconnectShowsTheConnectScreenWithoutANotice() {
        auto server = startServer();
        VeskStudioAppState root;
        QSignalSpy disposed(&root, &VeskStudioAppState::sessionDisposed);
        root.attach(connectNow(requestTo(server->port())));
        QVERIFY(root.session());
        QTRY_COMPARE(server->connectionCount(), 1);

        root.disconnectSession();
        QVERIFY(!root.session());
        QVERIFY(root.notice().isEmpty());
        // The old connection finishes closing later; that is not a loss.
        QTRY_COMPARE(disposed.count(), 1);
        QTRY_COMPARE(server->connectionCount(), 0);
        // Lets any late events from the closed socket run, showing that the close is still not
        // reported as a lost connection.
        QCoreApplication::processEvents();
        QVERIFY(root.notice().isEmpty());
        QCOMPARE(root.liveSessions(), 0);

        // With no session attached, a second disconnect does nothing, so disposal stays at one.
        root.disconnectSession(); // nothing left to drop
        QCOMPARE(disposed.count(), 1);
    }

    // Resetting the pointer stops the server under a live session. The root must notice it on its
    // own, drop the session, and set a notice naming the trimmed address.
    void stoppingTheServerIsALostConnection() {
        auto server = startServer();
        const quint16 port = server->port();
        VeskStudioAppState root;
        QSignalSpy disposed(&root, &VeskStudioAppState::sessionDisposed);
        root.attach(connectNow(requestTo(port, QStringLiteral(" 127.0.0.1  "))));
        server.reset();

        QTRY_VERIFY(!root.session());
        QCOMPARE(root.notice(),
                 QStringLiteral("The connection to 127.0.0.1:%1 was lost.").arg(port));
        QTRY_COMPARE(disposed.count(), 1);
        QCOMPARE(root.liveSessions(), 0);
    }

    // A lost connection leaves a notice behind; attaching any new session clears it.
    void aNewSessionClearsTheNotice() {
        auto lost = startServer();
        auto other = startServer();
        VeskStudioAppState root;
        root.attach(connectNow(requestTo(lost->port())));
        lost.reset();
        QTRY_VERIFY(!root.notice().isEmpty());
        root.attach(connectNow(requestTo(other->port())));
        QVERIFY(root.notice().isEmpty());
    }

    // A failed switch must leave the current session in place, still open and undisposed, and
    // still able to load.
    void switchingToAnUnreachableServerKeepsTheSession() {
        auto server = startServer();
        VeskStudioAppState root;
        QSignalSpy disposed(&root, &VeskStudioAppState::sessionDisposed);
        QSignalSpy changed(&root, &VeskStudioAppState::sessionChanged);
        root.attach(connectNow(requestTo(server->port())));
        Session *current = root.session();

        // The failure text starts with "Cannot reach" and the address, then gives the reason in
        // parentheses, which is matched only by its prefix.
        const quint16 nowhere = closedPort();
        const QString failure = failureOf(root.switchServer(requestTo(nowhere)));
        QVERIFY2(failure.startsWith(QStringLiteral("Cannot reach 127.0.0.1:%1 (").arg(nowhere)),
                 qPrintable(failure));
        QCOMPARE(root.session(), current);
        // The one change counted is from the first attach; the failed switch emits none.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!current->client()->isClosed());
        QCOMPARE(disposed.count(), 0);
        // Still usable.
        vesk::waitFor(current->load());
    }

    // A successful switch replaces the session and disposes the old one, passing its address as
    // the signal's argument. The old server sees its connection closed, and no notice appears
    // because the switch was asked for.
    void switchingServersClosesTheOldOneWithoutANotice() {
        auto first = startServer();
        auto second = startServer();
        VeskStudioAppState root;
        QSignalSpy disposed(&root, &VeskStudioAppState::sessionDisposed);
        root.attach(connectNow(requestTo(first->port())));
        QPointer<Session> old = root.session();

        vesk::waitFor(root.switchServer(requestTo(second->port())));
        QVERIFY(root.session());
        QVERIFY(root.session() != old.data());
        QCOMPARE(root.session()->port(), int(second->port()));
        QTRY_COMPARE(disposed.count(), 1);
        QCOMPARE(disposed.first().first().toString(),
                 QStringLiteral("127.0.0.1:%1").arg(first->port()));
        QTRY_COMPARE(first->connectionCount(), 0);
        // A QPointer resets itself when its object is destroyed, so this waits for the old session
        // to be deleted, not merely closed.
        QTRY_VERIFY(!old);
        QVERIFY(root.notice().isEmpty());
        QCOMPARE(root.liveSessions(), 1);
    }

    // A scripted peer stands in for the server. It answers the greeting and then fails the load's
    // first call, so connecting fails after the socket is already open.
    void aFailedLoadLeavesNoConnectionOpen() {
        ScriptedPeer peer;
        peer.answerHello();
        // The outcome is shared through a shared_ptr because the test polls it while the coroutine
        // writes it. The lambda captures nothing: coroutine parameters are stored in the coroutine
        // frame, while captures would live in the temporary lambda object.
        auto attempt = std::make_shared<Outcome<bool>>();
        auto connecting = [](quint16 port,
                             std::shared_ptr<Outcome<bool>> out) -> QCoro::Task<void> {
            try {
                co_await VeskStudioAppState::connectToServer(requestTo(port));
                out->value = true;
            } catch (const VeskException &e) {
                out->failure = e.message();
            }
            out->done = true;
        };
        // The task is started and not awaited; it runs until its first suspension, and the test
        // drives the rest through the peer and the polls below.
        connecting(peer.port(), attempt);
        // The greeting, then the first call of the load.
        QVERIFY(peer.waitForRequests(2));
        // The server's error has a "permission denied: " prefix, and the failure keeps only the
        // text after it.
        peer.reply(1, "permission denied: whoami is not allowed here");
        QTRY_VERIFY(attempt->done);
        QCOMPARE(attempt->failure, QStringLiteral("whoami is not allowed here"));
        // Either the peer has no socket left or the socket is unconnected; either way the failed
        // load must not leave the connection open.
        QTRY_VERIFY(!peer.socket() || peer.socket()->state() == QAbstractSocket::UnconnectedState);
    }

    // A TLS server that requires sign-in is given the wrong password. The certificate is still
    // asked about once and stored, so the later attempt with the right password is not asked
    // again.
    void aTrustedFingerprintStaysStoredWhenSigningInFails() {
        auto server = startTlsServer(/*authRequired=*/true);
        server->addAccount("ann", "secret", "editor");
        auto trust = std::make_shared<TrustAnswer>();

        const QString failure = failureOf(VeskStudioAppState::connectToServer(
            requestTo(server->port(), "127.0.0.1", "ann", "wrong", true, trust)));
        QVERIFY(!failure.isEmpty());
        QCOMPARE(trust->asked, 1);
        QCOMPARE(trust->fingerprint, server->tlsFingerprint());
        QCOMPARE(TrustedServers::fingerprintOf("127.0.0.1", server->port()).value_or(QString()),
                 server->tlsFingerprint());

        // Pinned now: the next connection asks nothing.
        auto session =
            connectNow(requestTo(server->port(), "127.0.0.1", "ann", "secret", true, trust));
        QCOMPARE(trust->asked, 1);
        QCOMPARE(session->fingerprint().value_or(QString()), server->tlsFingerprint());
    }

    // Declining the certificate fails the connection with a cancellation message. It stores no
    // fingerprint, and the server's connection count drops back to zero.
    void aDeclinedCertificateStoresNothing() {
        auto server = startTlsServer();
        auto trust = std::make_shared<TrustAnswer>();
        trust->yes = false;
        const QString failure = failureOf(VeskStudioAppState::connectToServer(
            requestTo(server->port(), "127.0.0.1", "vesk", {}, true, trust)));
        QCOMPARE(failure, QStringLiteral("Connection cancelled: the certificate of 127.0.0.1:%1 "
                                         "was not trusted.")
                              .arg(server->port()));
        QVERIFY(!TrustedServers::fingerprintOf("127.0.0.1", server->port()));
        QTRY_COMPARE(server->connectionCount(), 0);
    }
};

VESK_GUI_TEST_MAIN(AppRootTest)
#include "app_root_test.moc"
