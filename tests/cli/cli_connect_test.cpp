// Connecting: failures end with their message alone on the last line of
// standard error and exit code 3; the password's sources, and that it is
// never shown or stored; the trust question for a first-use certificate.

#include "command_peer.h"
#include "protocol/addresses.h"
#include "protocol/vesk_client.h"
#include "pseudo_terminal.h"
#include "state/trusted_servers.h"
#include "test_certificate.h"
#include "vesk_process.h"

#include <QTest>

using namespace vesk::test;

namespace {

// Builds the options that point vesk at the peer's loopback listener. The peer listens on port 0,
// so the system picks a free port and the test reads it back from the peer.
QStringList at(const CommandPeer &peer) {
    return {"--host", "127.0.0.1", "--port", peer.portText()};
}

// Gives the address in the form vesk uses in its messages, host and port joined by a colon. It is
// used to fill {address} in the expected messages.
QString address(const CommandPeer &peer) {
    return "127.0.0.1:" + peer.portText();
}

} // namespace

class CliConnectTest : public QObject {
    Q_OBJECT

private slots:
    // One self-signed certificate is made once and reused by every TLS peer in this class, so
    // fingerprints computed from it match what each peer presents.
    void initTestCase() { m_certificate = makeSelfSigned(); }

    void nothingListening() {
        // Listening on port 0 and then closing yields a port that was just free and now has
        // nothing behind it. A connection to it is refused at once instead of waiting for a
        // timeout.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        VeskProcess vesk;
        const VeskRun run = vesk.run({"--host", "127.0.0.1", "--port", port, "exec", "stats"});
        // Exit code 3 marks a connection failure. Standard output stays empty, and the whole of
        // standard error is the single message, with the system's reason in parentheses.
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines(), QStringList{"Cannot reach 127.0.0.1:" + port +
                                             " (Connection refused). Is VazaRI started?"});
    }

    // Each row sets how the peer greets and answers the login. message is the expected last line
    // of standard error, with {address} replaced by the peer's host:port when the row runs.
    void connectFailureMessageIsTheLastLine_data() {
        QTest::addColumn<QByteArray>("banner");
        QTest::addColumn<quint16>("authStatus");
        QTest::addColumn<QByteArray>("authText");
        QTest::addColumn<QString>("message"); // {address}: the peer's

        // A banner that is not in the VazaRI form makes vesk give up after the greeting, so
        // authStatus and authText are never used.
        QTest::newRow("not a VazaRI server") << QByteArray("SSH-2.0-OpenSSH_9.2") << quint16(0)
                                             << QByteArray() << "{address} is not a VazaRI server.";
        // A nonzero authStatus refuses the login. vesk is expected to print only the part of the
        // refusal text after "permission denied: ".
        QTest::newRow("login refused, cleaned")
            << QByteArray("VazaRI 2.1.0\nauth=required") << quint16(1)
            << QByteArray("permission denied: wrong user name or password")
            << "wrong user name or password";
    }

    void connectFailureMessageIsTheLastLine() {
        QFETCH(QByteArray, banner);
        QFETCH(quint16, authStatus);
        QFETCH(QByteArray, authText);
        QFETCH(QString, message);
        CommandPeer peer;
        peer.banner = banner;
        peer.authStatus = authStatus;
        peer.authText = authText;
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"exec", "stats"});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, QByteArray());
        // QString::replace changes message in place and returns it, so the comparison uses the
        // substituted text.
        QCOMPARE(run.lastErrLine(), message.replace("{address}", address(peer)));
        // No exec request may reach the peer once the greeting or the login has failed.
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), QList<QByteArray>());
    }

    void remoteHostWithoutPasswordIsRefusedBeforeConnecting() {
        VeskProcess vesk;
        const VeskRun run = vesk.run({"--host", "db.invalid", "exec", "stats"});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.errLines(),
                 QStringList{"A password is required to connect to a remote server."});
    }

    // Columns: whether --password-stdin is given, what is fed to standard input, the VESK_PASSWORD
    // value, and the one authentication payload the peer must record.
    void passwordSources_data() {
        QTest::addColumn<bool>("fromStdin");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("environment"); // VESK_PASSWORD, unset when null
        QTest::addColumn<QByteArray>("login");    // the authentication payload

        // Only the first line counts, and its CRLF ending is removed. "ann", a zero byte and
        // "s3cret pass" make 3 + 1 + 11 = 15 bytes. The explicit length keeps the embedded zero
        // byte inside the QByteArray.
        QTest::newRow("first line of standard input")
            << true << QByteArray("s3cret pass\r\nnext line\n") << QString()
            << QByteArray("ann\0s3cret pass", 15);
        // With both sources present, --password-stdin takes precedence: 3 + 1 + 10 = 14 bytes.
        QTest::newRow("standard input wins over the environment")
            << true << QByteArray("from-stdin\n") << QString("from-env")
            << QByteArray("ann\0from-stdin", 14);
        QTest::newRow("environment")
            << false << QByteArray() << QString("from-env") << QByteArray("ann\0from-env", 12);
        // With no password source, the payload is the user name and the zero separator alone, 4
        // bytes, and the login is still sent.
        QTest::newRow("none: empty, still sent for a user other than vesk")
            << false << QByteArray() << QString() << QByteArray("ann\0", 4);
        // Empty input with --password-stdin gives the same empty password, not an error.
        QTest::newRow("empty standard input")
            << true << QByteArray() << QString() << QByteArray("ann\0", 4);
    }

    void passwordSources() {
        QFETCH(bool, fromStdin);
        QFETCH(QByteArray, input);
        QFETCH(QString, environment);
        QFETCH(QByteArray, login);
        CommandPeer peer;
        VeskProcess vesk;
        // A null QString leaves VESK_PASSWORD unset; an empty but non-null one would set it to an
        // empty value.
        if (!environment.isNull())
            vesk.setEnvironment("VESK_PASSWORD", environment);
        QStringList arguments = at(peer) + QStringList{"--user", "ann"};
        if (fromStdin)
            arguments << "--password-stdin";
        const VeskRun run = vesk.run(arguments + QStringList{"exec", "stats"}, input);
        // The peer's authStatus defaults to 0, so every row's login is accepted and vesk exits 0.
        QCOMPARE(run.exitCode, 0);
        // Exactly one auth request is expected, so the password is sent once per connection.
        QCOMPARE(peer.payloadsOf(CommandPeer::opAuth), QList<QByteArray>{login});
    }

    // Without exec, vesk reads statements from standard input. After --password-stdin has taken
    // the first line, the remaining lines run as commands in order.
    void passwordAfterItsLineIsAStatement() {
        CommandPeer peer;
        VeskProcess vesk;
        const VeskRun run = vesk.run(at(peer) + QStringList{"--user", "ann", "--password-stdin"},
                                     "pw\nstats\nkeys\n");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(peer.payloadsOf(CommandPeer::opAuth), QList<QByteArray>{QByteArray("ann\0pw", 6)});
        // The parentheses keep the braced list, which contains a comma, a single macro argument.
        QCOMPARE(peer.payloadsOf(CommandPeer::opExec), (QList<QByteArray>{"stats", "keys"}));
    }

    void passwordTypedOnATerminalIsNotEchoed() {
        CommandPeer peer;
        VeskProcess vesk;
        PseudoTerminal terminal;
        // Standard input is the pseudo terminal's slave side, so vesk sees a terminal and prompts
        // instead of reading a piped line.
        vesk.setStandardInputFile(terminal.slavePath());
        vesk.setControllingTerminal(terminal.slave());
        bool typed = false;
        // The callback runs repeatedly while vesk is running. It types the password only once the
        // prompt has appeared, and the typed flag keeps it from typing twice.
        const VeskRun run = vesk.run(
            at(peer) + QStringList{"--user", "ann", "--password-stdin", "exec", "stats"}, {}, [&] {
                if (!typed && terminal.read().endsWith("Password: ")) {
                    terminal.type("Zq7-typed\n");
                    typed = true;
                }
            });
        QVERIFY(typed);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(peer.payloadsOf(CommandPeer::opAuth),
                 QList<QByteArray>{QByteArray("ann\0Zq7-typed", 13)});
        // The terminal shows the prompt and a line break, but not the typed characters, so echo
        // was off while the password was read.
        QCOMPARE(terminal.read(), QByteArray("Password: \r\n"));
    }

    // Collects all output from a refused login and from an accepted TLS session with a command
    // error and a lost connection. It then checks that neither that output nor vesk's files
    // contain the password.
    void passwordIsNeverShownOrStored() {
        const QByteArray password = "Zq7-unmistakable-pw";
        VeskProcess vesk;
        QByteArray everything;
        {
            // refused login
            CommandPeer peer;
            // A refused login with a message, so the error path that prints server text is
            // covered.
            peer.authStatus = 1;
            peer.authText = "permission denied: wrong user name or password";
            const VeskRun run =
                vesk.run(at(peer) + QStringList{"--user", "ann", "--password-stdin", "exec", "x"},
                         password + "\n");
            QCOMPARE(run.exitCode, 3);
            // The same VeskProcess is reused, so files written in either run end up in
            // filesContent below.
            everything += run.out + run.err;
        }
        {
            // accepted, with TLS trust stored, a command, an error and a lost connection
            CommandPeer peer(m_certificate.certificate, m_certificate.key);
            // Command "a" answers with a success line and an error line, which exercises both
            // output paths.
            peer.commandReplies["a"] = "+ok\n-Error: bad\n";
            // On "b" the peer hangs up instead of answering, so the run ends with a lost
            // connection and exit code 3.
            peer.hangUpOn << "b";
            // This time the password comes from the environment, so both password sources are
            // covered.
            vesk.setEnvironment("VESK_PASSWORD", QString::fromUtf8(password));
            const VeskRun run =
                vesk.run(at(peer) + QStringList{"--tls", "--trust-new", "--user", "ann"}, "a\nb\n");
            QCOMPARE(run.exitCode, 3);
            QCOMPARE(peer.payloadsOf(CommandPeer::opAuth),
                     QList<QByteArray>{QByteArray("ann\0", 4) + password});
            everything += run.out + run.err;
        }
        // Ensures the check below is not passing merely because nothing was captured.
        QVERIFY(!everything.isEmpty());
        QVERIFY(!everything.contains(password));
        const QByteArray files = vesk.filesContent();
        // Finding the trusted_servers name in the collected file content shows the trust store was
        // written, so the password check covers a real write.
        QVERIFY(files.contains("trusted_servers")); // the store was written...
        QVERIFY(!files.contains(password));         // ...without the password
    }

    // Without a terminal, vesk cannot ask whether to trust a new certificate, so it refuses unless
    // --trust-new is given.
    void firstUseCertificateWithoutTerminal() {
        CommandPeer peer(m_certificate.certificate, m_certificate.key);
        VeskProcess vesk;
        // Shared settings make the TrustedServers lookups in this test see what vesk stored.
        vesk.shareSettings();
        const VeskRun refused = vesk.run(at(peer) + QStringList{"--tls", "exec", "stats"});
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.lastErrLine(),
                 "Connection cancelled: the certificate of " + address(peer) + " was not trusted.");
        // The refused certificate left no entry for this host and port.
        QCOMPARE(vesk::TrustedServers::fingerprintOf("127.0.0.1", peer.serverPort()), std::nullopt);

        peer.commandReplies["stats"] = "+keys 0\n";
        const VeskRun trusted =
            vesk.run(at(peer) + QStringList{"--tls", "--trust-new", "exec", "stats"});
        QCOMPARE(trusted.exitCode, 0);
        // vesk prints the reply without its leading "+": "+keys 0\n" becomes "keys 0\n".
        QCOMPARE(trusted.out, QByteArray("keys 0\n"));
        // The stored value must equal the fingerprint computed from the certificate's DER
        // encoding.
        const QString fingerprint = vesk::certificateFingerprint(m_certificate.certificate.toDer());
        QCOMPARE(vesk::TrustedServers::fingerprintOf("127.0.0.1", peer.serverPort()), fingerprint);

        // pinned now: no question, no flag needed
        const VeskRun pinned = vesk.run(at(peer) + QStringList{"--tls", "exec", "stats"});
        QCOMPARE(pinned.exitCode, 0);
        // An empty standard error shows that no question or warning was printed for a pinned
        // server.
        QCOMPARE(pinned.err, QByteArray());
    }

    // A stored fingerprint that differs from the certificate presented is refused even with
    // --trust-new, which applies only to first use.
    void pinnedServerWithAnotherCertificate() {
        CommandPeer peer(m_certificate.certificate, m_certificate.key);
        VeskProcess vesk;
        vesk.shareSettings();
        // Builds 32 "AB" groups separated by colons (31 "AB:" and a final "AB"). This gives a
        // fingerprint-shaped value that differs from the test certificate's.
        const QString stale = QString("AB:").repeated(31) + "AB";
        vesk::TrustedServers::trust("127.0.0.1", peer.serverPort(), stale);
        const VeskRun run =
            vesk.run(at(peer) + QStringList{"--tls", "--trust-new", "exec", "stats"});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.lastErrLine(),
                 vesk::certificateChangedMessage(
                     "127.0.0.1", peer.serverPort(),
                     vesk::certificateFingerprint(m_certificate.certificate.toDer())));
        // The old pin stays as it was instead of being replaced by the new fingerprint.
        QCOMPARE(vesk::TrustedServers::fingerprintOf("127.0.0.1", peer.serverPort()), stale);
    }

    // y or YES trusts the server. n, or just Enter (which takes the default N), refuses it.
    void trustQuestionOnTheTerminal_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("trusted");

        QTest::newRow("yes") << QByteArray("y\n") << true;
        QTest::newRow("YES in capitals") << QByteArray("YES\n") << true;
        QTest::newRow("no") << QByteArray("n\n") << false;
        QTest::newRow("just Enter") << QByteArray("\n") << false;
    }

    void trustQuestionOnTheTerminal() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, trusted);
        CommandPeer peer(m_certificate.certificate, m_certificate.key);
        VeskProcess vesk;
        vesk.shareSettings();
        PseudoTerminal terminal;
        // Only the controlling terminal is set, while standard input remains a pipe.
        vesk.setControllingTerminal(terminal.slave());
        const QString fingerprint = vesk::certificateFingerprint(m_certificate.certificate.toDer());
        bool answered = false;
        // piped standard input: the question still goes to the terminal
        const VeskRun run = vesk.run(
            at(peer) + QStringList{"--tls", "--password-stdin", "exec", "stats"}, "\n", [&] {
                if (!answered && terminal.read().endsWith("Trust this server? [y/N] ")) {
                    terminal.type(answer);
                    answered = true;
                }
            });
        QVERIFY(answered);
        const QString shown = QString::fromUtf8(terminal.read());
        // The question must show both the address and the fingerprint, so the user can judge what
        // they are trusting.
        QVERIFY2(shown.contains(address(peer)), qPrintable(shown));
        QVERIFY2(shown.contains(fingerprint), qPrintable(shown));
        QCOMPARE(run.exitCode, trusted ? 0 : 3);
        if (!trusted)
            QCOMPARE(run.lastErrLine(), "Connection cancelled: the certificate of " +
                                            address(peer) + " was not trusted.");
        // The fingerprint is stored only for an accepted answer; a refusal leaves no entry.
        QCOMPARE(vesk::TrustedServers::fingerprintOf("127.0.0.1", peer.serverPort()),
                 trusted ? std::optional<QString>(fingerprint) : std::nullopt);
    }

private:
    SelfSigned m_certificate;
};

QTEST_GUILESS_MAIN(CliConnectTest)
#include "cli_connect_test.moc"
