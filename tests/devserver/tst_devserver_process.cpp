// The vazari-devserver executable: its options, its listening line and its
// log, run as a child process the way other tests and the demo run it.

#include "devserver_test_helpers.h"

#include "support/devserver_process.h"
#include "vesk_version.h"

// Runs the development server as a separate process and checks it from outside: a demo server
// answers on the port it reports, the log for one connection is a single line with no passwords in
// it, self-signed TLS reports a fingerprint, and bad options end the process with a message.
// Servers that should keep running go through DevServerProcess. Runs that should exit go through
// QProcess directly, so their exit code and both output streams can be read. No state is shared
// between the tests.
class DevServerProcessTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnAFreePortAndAnswers();
    void logsConnectionsWithoutPasswords();
    void tlsSelfSigned();
    void badOptionsExitWithAMessage_data();
    void badOptionsExitWithAMessage();
    void versionGivenLastPrintsTheProgramsVersion();
};

void DevServerProcessTest::startsOnAFreePortAndAnswers() {
    // Here --version is followed by a value, which sets the version the server announces. In the
    // last test --version has nothing after it, and there it prints the program's own version
    // instead.
    DevServerProcess server({"--demo", "--version", "1.9.0"});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY(server.port() > 0);
    DevServerRawClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(client.hello().startsWith("VazaRI 1.9.0 (development server)"));
    // The demo data must hold exactly 12 keys matching user:*, so this also checks that the demo
    // set was loaded.
    QCOMPARE(integer(client.api({{"op", "scan"}, {"pattern", "user:*"}}), "total"), qint64(12));
    // Demo accounts of a version 1 server have personal workspaces.
    DevServerRawClient bob;
    QVERIFY(bob.connectTo(server.port()));
    QVERIFY(bob.authenticate("bob", "bob-demo-2911"));
    QCOMPARE(member(bob.api({{"op", "whoami"}}), "workspace"), QString("u_bob"));
}

void DevServerProcessTest::logsConnectionsWithoutPasswords() {
    DevServerProcess server({"--auth", "--account", "ann:editor:Correct-Horse-1", "--account",
                             "vesk:admin:Admin-Secret-2"});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    {
        DevServerRawClient client;
        QVERIFY(client.connectTo(server.port()));
        // Two refusals come before two successes, and the audit below expects exactly those two
        // refused attempts. Adding or removing a failed sign-in changes that count.
        QVERIFY(!client.authenticate("ann", "Wrong-Battery-3"));
        QVERIFY(!client.authenticate("vesk", ""));
        QVERIFY(client.authenticate("ann", "Correct-Horse-1"));
        QVERIFY(client.authenticate("vesk", "Admin-Secret-2"));
        QCOMPARE(texts(client.exec("audit failed-logins")).size(), 2);
    }
    // The client closes at the brace above, and the test waits until standard error holds its
    // summary with the request count.
    QTRY_VERIFY(server.standardError().contains("request(s)"));
    const QByteArray log = server.standardError();
    QVERIFY2(log.startsWith("127.0.0.1:"), log.constData());
    // The log starts with the connection's address and holds exactly one newline, so nothing else
    // may go to standard error in this run.
    QCOMPARE(log.count('\n'), 1);
    for (const char *secret : {"Correct-Horse", "Wrong-Battery", "Admin-Secret"})
        QVERIFY2(!log.contains(secret), log.constData());
}

void DevServerProcessTest::tlsSelfSigned() {
    DevServerProcess server({"--tls-self-signed"});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    DevServerRawClient client;
    QVERIFY(client.connectTo(server.port(), true));
    const QString fingerprint = texts(client.exec("tls")).value(0);
    // 95 characters is 32 hex pairs joined by 31 colons, the shape of a colon-separated SHA-256
    // fingerprint.
    QCOMPARE(fingerprint.size(), 95);
    QTRY_VERIFY(server.standardError().contains(fingerprint.toLatin1()));
}

void DevServerProcessTest::badOptionsExitWithAMessage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("a port that is no number")
        << QStringList{"--port", "http"} << "the port \"http\" is not a number";
    QTest::newRow("a certificate without its key")
        << QStringList{"--tls-cert", "a.pem"} << "--tls-cert and --tls-key go together";
    QTest::newRow("a certificate that cannot be read")
        << QStringList{"--tls-cert", "/nonexistent.pem", "--tls-key", "/nonexistent.pem"}
        << "cannot read the TLS certificate";
    QTest::newRow("a malformed account")
        << QStringList{"--account", "ann:boss:pw"} << "--account takes NAME:ROLE:PASSWORD";
    QTest::newRow("a host that is no address")
        << QStringList{"--host", "not an address"} << "is not an IP address";
    QTest::newRow("an unknown option") << QStringList{"--turbo"} << "Unknown option 'turbo'";
}

void DevServerProcessTest::badOptionsExitWithAMessage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess process;
    // --port 0 comes first, so each row checks only its own bad option. The message only has to
    // appear somewhere in standard error.
    process.start(DevServerProcess::executable(), QStringList{"--port", "0"} + arguments);
    // If the options were accepted, the server would keep running and this ten-second wait would
    // fail.
    QVERIFY(process.waitForFinished(10000));
    QVERIFY(process.exitCode() != 0);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

void DevServerProcessTest::versionGivenLastPrintsTheProgramsVersion() {
    QProcess process;
    // --version is the last argument, with no value after it. The output must start with the
    // program name, the build's version text and a space, and must never reach the listening line.
    process.start(DevServerProcess::executable(), {"--port", "0", "--version"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.startsWith(QStringLiteral("vazari-devserver " VESK_VERSION_TEXT " ")),
             qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral("listening")));
}

QTEST_GUILESS_MAIN(DevServerProcessTest)
#include "tst_devserver_process.moc"
