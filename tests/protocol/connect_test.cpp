/*
 * Drives VeskClient::connect against a ScriptedPeer on the loopback address. It checks what is
 * refused before any socket opens, the hello and authentication frames sent, the message for each
 * kind of failure, and how a TLS certificate is accepted, asked about or held to a pin. The
 * attempt helper runs one connection to its end and gathers the client or the exception message,
 * plus every fingerprint the trust question received.
 */
#include "protocol/addresses.h"
#include "protocol/vesk_client.h"
#include "support/async_helpers.h"
#include "support/scripted_peer.h"
#include "support/test_certificates.h"

#include <QSslConfiguration>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

struct Attempt {
    std::unique_ptr<VeskClient> client;
    QString failure;
    QStringList asked; // fingerprints the trust question was asked with
};

Attempt attempt(quint16 port, QString user, QString password, bool tls = false,
                std::optional<QString> pinned = std::nullopt, bool answer = false,
                QString host = QStringLiteral("127.0.0.1")) {
    Attempt a;
    // The lambda keeps a pointer into a. It is only called while connect runs inside this
    // function, before a is returned.
    auto *asked = &a.asked;
    // Records each fingerprint it is handed and always replies with answer, so tests can count
    // questions and steer the outcome.
    auto question = [asked, answer](const QString &fingerprint) -> QCoro::Task<bool> {
        asked->append(fingerprint);
        co_return answer;
    };
    try {
        a.client =
            vesk::waitFor(VeskClient::connect(host, port, user, password, tls, pinned, question));
    } catch (const VeskException &e) {
        a.failure = e.message();
    }
    return a;
}

QString withoutColons(QString fingerprint) {
    return fingerprint.remove(u':').toLower();
}

} // namespace

class ConnectTest : public QObject {
    Q_OBJECT
private slots:
    // Two distinct certificates let a pin taken from m_first be checked against a peer serving
    // m_second.
    void initTestCase() {
        m_first = makeTestCertificate();
        m_second = makeTestCertificate();
    }

    void checksBeforeTouchingTheNetwork_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank host") << "   "
                                    << "Enter the address of the server.";
        QTest::newRow("remote host without password")
            << "db.example.org"
            << "A password is required to connect to a remote server.";
        QTest::newRow("0.0.0.0 is remote")
            << "0.0.0.0"
            << "A password is required to connect to a remote server.";
    }
    void checksBeforeTouchingTheNetwork() {
        QFETCH(QString, host);
        QFETCH(QString, message);
        QCOMPARE(attempt(1, "", "", false, std::nullopt, false, host).failure, message);
    }

    void emptyUserOnAnOpenServerSendsNoAuthentication() {
        ScriptedPeer peer;
        peer.answerHello();
        // A blank user on a local host means no user. Only the hello request, opcode 1, reaches
        // the peer, and no authentication frame follows.
        Attempt a = attempt(peer.port(), "  ", "", false, std::nullopt, false, "  LOCALHOST ");
        QVERIFY2(a.client, qPrintable(a.failure));
        QCOMPARE(a.client->banner(), QStringLiteral("VazaRI 2.1.0 (test)"));
        QVERIFY(!a.client->tls());
        QVERIFY(!a.client->fingerprint());
        QCOMPARE(peer.requests().size(), 1);
        QCOMPARE(peer.requests()[0].opcode, 1);
    }

    void authenticationFrame_data() {
        QTest::addColumn<QByteArray>("hello");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("sent");
        // The payload is the trimmed user name, a zero byte, then the password untouched. An empty
        // user becomes vesk only when the hello says auth=required. In the last row, bob, the zero
        // byte and the 7 bytes of the password make 11.
        QTest::newRow("another user with an empty password") << QByteArray("VazaRI 2.1.0") << "ann"
                                                             << "" << QByteArray("ann\0", 4);
        QTest::newRow("server that requires it") << QByteArray("VazaRI 2.1.0\nauth=required") << ""
                                                 << "" << QByteArray("vesk\0", 5);
        QTest::newRow("password kept exactly as typed")
            << QByteArray("VazaRI 2.1.0") << " bob "
            << " p\xc3\xa4ss " << QByteArray("bob\0 p\xc3\xa4ss ", 11);
    }
    void authenticationFrame() {
        QFETCH(QByteArray, hello);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, sent);
        ScriptedPeer peer;
        peer.answerHello(hello);
        peer.answerAuth(0);
        Attempt a = attempt(peer.port(), user, password);
        QVERIFY2(a.client, qPrintable(a.failure));
        QCOMPARE(peer.requests().size(), 2);
        QCOMPARE(peer.requests()[1].opcode, 2);
        QCOMPARE(peer.requests()[1].payload, sent);
    }

    void refusedAuthenticationShowsTheServersText() {
        ScriptedPeer peer;
        peer.answerHello("VazaRI 2.1.0\nauth=required");
        peer.answerAuth(1, "permission denied: wrong user name or password");
        Attempt a = attempt(peer.port(), "ann", "nope");
        // The server's permission-denied prefix is removed from the message, and the connection is
        // dropped.
        QCOMPARE(a.failure, QStringLiteral("wrong user name or password"));
        QTRY_VERIFY(peer.socket()->state() != QAbstractSocket::ConnectedState);
    }

    void foreignBannerIsRefusedAndDisconnected() {
        ScriptedPeer peer;
        peer.answerHello("+OK redis ready");
        Attempt a = attempt(peer.port(), "", "");
        QCOMPARE(a.failure, QString("127.0.0.1:%1 is not a VazaRI server.").arg(peer.port()));
        QTRY_VERIFY(peer.socket()->state() != QAbstractSocket::ConnectedState);
    }

    void silentPeerTimesOutAfterEightSeconds() {
        ScriptedPeer peer; // never answers
        Attempt a = attempt(peer.port(), "", "");
        QCOMPARE(a.failure,
                 QString("127.0.0.1:%1 did not answer like a VazaRI server.").arg(peer.port()));
        QTRY_VERIFY(peer.socket()->state() != QAbstractSocket::ConnectedState);
    }

    void nothingListening() {
        quint16 port;
        {
            QTcpServer probe;
            // Port 0 lets the system pick a free port. The server dies at the end of the block, so
            // nothing listens there when attempt connects.
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        const QString failure = attempt(port, "", "").failure;
        QVERIFY2(failure.startsWith(QString("Cannot reach 127.0.0.1:%1 (").arg(port)),
                 qPrintable(failure));
        // Only the start and end are fixed; the reason in parentheses comes from the socket error
        // and is not checked.
        QVERIFY(failure.endsWith("). Is VazaRI started?"));
    }

    void tlsToAPlainServer() {
        ScriptedPeer peer;
        peer.answerHello();
        const QString failure = attempt(peer.port(), "", "", true).failure;
        QVERIFY2(
            failure.startsWith(
                QString("Cannot open an encrypted connection to 127.0.0.1:%1 (").arg(peer.port())),
            qPrintable(failure));
        QVERIFY(failure.endsWith("). Is TLS on in that VazaRI (veskdb tls)?"));
    }

    void unknownCertificateAsksOnce_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("trusted") << true;
        QTest::newRow("declined") << false;
    }
    void unknownCertificateAsksOnce() {
        QFETCH(bool, answer);
        ScriptedPeer peer(m_first.certificate, m_first.key);
        peer.answerHello();
        Attempt a = attempt(peer.port(), "", "", true, std::nullopt, answer);
        const QString expected = certificateFingerprint(m_first.certificate.toDer());
        // The question is asked exactly once, with the fingerprint of the certificate's DER bytes.
        QCOMPARE(a.asked, QStringList{expected});
        if (answer) {
            QVERIFY2(a.client, qPrintable(a.failure));
            QVERIFY(a.client->tls());
            QCOMPARE(a.client->fingerprint().value_or(""), expected);
        } else {
            QCOMPARE(
                a.failure,
                QString("Connection cancelled: the certificate of 127.0.0.1:%1 was not trusted.")
                    .arg(peer.port()));
            QTRY_VERIFY(peer.socket()->state() != QAbstractSocket::ConnectedState);
            // After a refusal, the connection ends before any request, even the hello, reaches the
            // peer.
            QVERIFY(peer.requests().isEmpty());
        }
    }

    void pinMatchesInAnyWriting_data() {
        QTest::addColumn<QString>("pin");
        // The fingerprint computed here must belong to the certificate the peer serves in the test
        // slot, which runs separately; the shared static guarantees that.
        const QString fp = certificateFingerprint(makeTestCertificateOnce().certificate.toDer());
        QTest::newRow("as computed") << fp;
        QTest::newRow("lower case without colons") << withoutColons(fp);
        QTest::newRow("with blanks around") << "  " + fp.toLower() + "\n";
    }
    void pinMatchesInAnyWriting() {
        QFETCH(QString, pin);
        ScriptedPeer peer(makeTestCertificateOnce().certificate, makeTestCertificateOnce().key);
        peer.answerHello();
        Attempt a = attempt(peer.port(), "", "", true, pin);
        QVERIFY2(a.client, qPrintable(a.failure));
        QVERIFY(a.asked.isEmpty());
    }

    void changedCertificateIsRefused() {
        ScriptedPeer peer(m_second.certificate, m_second.key);
        peer.answerHello();
        const QString pin = certificateFingerprint(m_first.certificate.toDer());
        Attempt a = attempt(peer.port(), "", "", true, pin);
        QCOMPARE(a.failure,
                 certificateChangedMessage("127.0.0.1", peer.port(),
                                           certificateFingerprint(m_second.certificate.toDer())));
        // A pin that differs from the served certificate fails with the changed-certificate
        // message naming the new fingerprint. No question is offered to override it.
        QVERIFY(a.asked.isEmpty());
    }

    // A certificate the platform itself trusts is taken without a question,
    // yet a pinned server is still held to its pin.
    void platformTrustedCertificate() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        const QSslConfiguration saved = config;
        config.addCaCertificate(m_second.certificate);
        // Adding m_second as a CA to the default configuration makes the platform trust it. The
        // saved copy is put back at the end so later slots see the original trust store.
        QSslConfiguration::setDefaultConfiguration(config);

        ScriptedPeer peer(m_second.certificate, m_second.key);
        peer.answerHello();
        Attempt open = attempt(peer.port(), "", "", true);
        QVERIFY2(open.client, qPrintable(open.failure));
        QVERIFY(open.asked.isEmpty());

        Attempt pinned =
            attempt(peer.port(), "", "", true, certificateFingerprint(m_first.certificate.toDer()));
        QCOMPARE(pinned.failure,
                 certificateChangedMessage("127.0.0.1", peer.port(),
                                           certificateFingerprint(m_second.certificate.toDer())));
        QSslConfiguration::setDefaultConfiguration(saved);
    }

private:
    // The function-local static is built on first use and then shared by every row and the test
    // slot.
    static const TestCertificate &makeTestCertificateOnce() {
        static const TestCertificate c = makeTestCertificate();
        return c;
    }

    TestCertificate m_first;
    TestCertificate m_second;
};

QTEST_GUILESS_MAIN(ConnectTest)
#include "connect_test.moc"
