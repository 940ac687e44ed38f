// The wire: frames, hello, authentication, ordering, TLS, and what bad
// input gets.

#include "devserver_test_helpers.h"

#include "devserver/self_signed.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>

// Drives an in-process DevServer over its framed wire protocol, checking both what each kind of
// request gets back and what happens to the connection afterwards. The requests covered are hello,
// sign-in, text commands and JSON calls. Most slots start a fresh server with startDevServer,
// optionally with adjusted Options or accounts, then talk to it through one or more clients from
// connectClient. Errors are expected as a reply with code 1, after which the test checks whether
// that connection still answers. Only length errors, a plain client on a TLS server and a debug
// drop end a connection. Other slots check TLS fingerprints, the failed-login audit and the
// per-connection log line.
class DevServerProtocol : public QObject {
    Q_OBJECT
private slots:
    void helloBanner_data();
    void helloBanner();
    void loopbackWithoutAuthenticationIsTheBuiltinAdministrator();
    void authentication_data();
    void authentication();
    void authenticationRequiredRefusesUntilSignedIn();
    void refusedLoginsAreRecorded();
    void answersFollowRequestOrder();
    void framesSplitAnywhereAreAnswered();
    void badRequestsGetAnErrorAndTheConnectionLives_data();
    void badRequestsGetAnErrorAndTheConnectionLives();
    void impossibleLengthsCloseTheConnection_data();
    void impossibleLengthsCloseTheConnection();
    void unknownAndMalformedCommandsGetAnErrorLine_data();
    void unknownAndMalformedCommandsGetAnErrorLine();
    void tlsPresentsItsFingerprint();
    void tlsWithAGivenCertificate();
    void plainClientOfATlsServerIsClosed();
    void badCertificateFailsToListen();
    void debugStopAnsweringAndDrop();
    void connectionsAreLogged();
};

// The banner's first line is the same whether or not authentication is required; only the
// requested version changes it.
void DevServerProtocol::helloBanner_data() {
    QTest::addColumn<bool>("authRequired");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("banner");
    QTest::newRow("authentication off") << false << "2.1.0"
                                        << "VazaRI 2.1.0 (development server)";
    QTest::newRow("authentication required") << true << "2.1.0"
                                             << "VazaRI 2.1.0 (development server)";
    QTest::newRow("version 1") << false << "1.4.2"
                               << "VazaRI 1.4.2 (development server)";
}

void DevServerProtocol::helloBanner() {
    QFETCH(bool, authRequired);
    QFETCH(QString, version);
    QFETCH(QString, banner);
    DevServer::Options options;
    options.authRequired = authRequired;
    options.version = version;
    auto server = startDevServer(options);
    auto client = connectClient(*server);
    // Opcode 1 with an empty payload asks for the hello. Its text is split on newlines: the banner
    // comes first, followed by key=value lines such as version=.
    const DevServerFrame reply = client->call(1, {});
    QCOMPARE(reply.code, quint16(0));
    const QStringList lines = reply.text().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), banner);
    // auth=required must appear when authentication is required and be absent otherwise.
    QCOMPARE(reply.text().contains(QLatin1String("auth=required")), authRequired);
    QVERIFY(lines.contains(QLatin1String("version=") + version));
}

// With no authentication required and a loopback client, the connection acts as the built-in vesk
// administrator in the default workspace.
void DevServerProtocol::loopbackWithoutAuthenticationIsTheBuiltinAdministrator() {
    auto server = startDevServer();
    auto client = connectClient(*server);
    const json::object me = client->api({{"op", "whoami"}});
    QCOMPARE(member(me, "user"), QString("vesk"));
    QCOMPARE(member(me, "role"), QString("admin"));
    QCOMPARE(member(me, "workspace"), QString("default"));
    QCOMPARE(me.at("can_write"), json::value(true));
    QCOMPARE(me.at("auth_required"), json::value(false));
}

void DevServerProtocol::authentication_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    // Each payload is a user name, a zero byte, then a password. The explicit size keeps the
    // embedded zero: "ann\0s3cret" is 3 + 1 + 6 = 10 bytes, which a plain C-string constructor
    // would cut off at 3.
    QTest::newRow("right password") << QByteArray("ann\0s3cret", 10) << true;
    QTest::newRow("wrong password") << QByteArray("ann\0nope", 8) << false;
    QTest::newRow("empty password") << QByteArray("ann\0", 4) << false;
    QTest::newRow("unknown user") << QByteArray("zed\0s3cret", 10) << false;
    // Without a zero byte there is no separator between name and password, so the whole payload is
    // refused.
    QTest::newRow("no zero byte") << QByteArray("ann s3cret") << false;
    // Four bytes: two that are not valid UTF-8 as a name, the zero separator, and a one-letter
    // password.
    QTest::newRow("invalid UTF-8 user") << QByteArray("\xFF\xFE\0x", 4) << false;
    // Even with authentication required, the built-in vesk account signs in without a password
    // when the client is on this machine.
    QTest::newRow("built-in without password, from this machine")
        << QByteArray("vesk\0", 5) << true;
}

void DevServerProtocol::authentication() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    DevServer::Options options;
    options.authRequired = true;
    auto server = startDevServer(options);
    server->addAccount("ann", "s3cret", "editor");
    auto client = connectClient(*server);
    // Opcode 2 carries the sign-in. After a refusal the connection stays signed out, which the
    // whoami below checks.
    const DevServerFrame reply = client->call(2, payload);
    QCOMPARE(reply.code == 0, accepted);
    if (!accepted) {
        QVERIFY2(reply.text().startsWith(QLatin1String("permission denied: ")),
                 qPrintable(reply.text()));
        QVERIFY(errorOf(client->api({{"op", "whoami"}}))
                    .startsWith(QLatin1String("permission denied: sign in first")));
    } else {
        QVERIFY(errorOf(client->api({{"op", "whoami"}})).isEmpty());
    }
}

void DevServerProtocol::authenticationRequiredRefusesUntilSignedIn() {
    DevServer::Options options;
    options.authRequired = true;
    auto server = startDevServer(options);
    server->addAccount("ann", "s3cret", "editor");
    // ann needs both the grant and a default workspace for whoami to report "default" after
    // signing in.
    server->grantAccess("ann", "default", "write");
    server->setDefaultWorkspace("ann", "default");
    auto client = connectClient(*server);
    QVERIFY(
        errorOf(client->api({{"op", "scan"}})).startsWith(QLatin1String("permission denied: ")));
    // Text commands are refused as well, with an error line instead of output.
    QVERIFY(hasErrorLine(client->exec("keys")));
    QVERIFY(client->authenticate("ann", "s3cret"));
    const json::object me = client->api({{"op", "whoami"}});
    QCOMPARE(member(me, "user"), QString("ann"));
    QCOMPARE(member(me, "role"), QString("editor"));
    QCOMPARE(member(me, "workspace"), QString("default"));
}

// Authentication is not required here, so the second connection acts as the administrator. One
// refusal is for a real account and one for an unknown name; both must be recorded, in order, with
// the address and without the guessed passwords.
void DevServerProtocol::refusedLoginsAreRecorded() {
    auto server = startDevServer();
    server->addAccount("ann", "s3cret", "editor");
    auto intruder = connectClient(*server);
    QVERIFY(!intruder->authenticate("ann", "guess-one"));
    QVERIFY(!intruder->authenticate("root", "guess-two"));
    auto admin = connectClient(*server);
    const QStringList lines = texts(admin->exec("audit failed-logins"));
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines) {
        QVERIFY2(line.startsWith(QLatin1Char('[')), qPrintable(line));
        QVERIFY(line.contains(QLatin1String("127.0.0.1")));
        QVERIFY(!line.contains(QLatin1String("guess")));
    }
    QVERIFY(lines[0].contains(QLatin1String("\"ann\"")));
    QVERIFY(lines[1].contains(QLatin1String("\"root\"")));
}

void DevServerProtocol::answersFollowRequestOrder() {
    auto server = startDevServer();
    auto client = connectClient(*server);
    // Three kinds of request, interleaved, written in one go.
    QByteArray burst;
    // 60 requests go out in a single write. i % 3 picks a text put (opcode 3), a JSON get (opcode
    // 8) or a hello (opcode 1), so each reply's type shows which request it answers.
    for (int i = 0; i < 60; ++i) {
        const QByteArray key = "k" + QByteArray::number(i);
        switch (i % 3) {
        case 0:
            burst += DevServerRawClient::frame(3, "put " + key + " " + QByteArray::number(i));
            break;
        case 1:
            // Each get names its own index's key, so its reply can be matched to this exact
            // request by the key it contains.
            burst += DevServerRawClient::frame(8, R"({"op":"get","key":")" + key + R"("})");
            break;
        default:
            burst += DevServerRawClient::frame(1, {});
        }
    }
    client->sendRaw(burst);
    // Replies are read strictly in order; any reordering puts the wrong kind of reply at index i.
    for (int i = 0; i < 60; ++i) {
        const auto reply = client->nextResponse();
        QVERIFY2(reply, qPrintable(QString::number(i)));
        switch (i % 3) {
        case 0:
            QCOMPARE(reply->text(), QString("+OK"));
            break;
        case 1:
            QVERIFY2(reply->text().contains(QString("\"key\":\"k%1\"").arg(i)),
                     qPrintable(reply->text()));
            break;
        default:
            QVERIFY(reply->text().startsWith(QLatin1String("VazaRI")));
        }
    }
}

void DevServerProtocol::framesSplitAnywhereAreAnswered() {
    auto server = startDevServer();
    auto client = connectClient(*server);
    const QByteArray request = DevServerRawClient::frame(8, R"({"op":"whoami"})");
    // One byte per write, flushed, with qWait(0) letting the event loop run between bytes. The
    // server must therefore buffer partial headers and payloads until a frame is complete.
    for (const char byte : request) {
        client->sendRaw(QByteArray(1, byte));
        client->socket().flush();
        QTest::qWait(0);
    }
    const auto reply = client->nextResponse();
    QVERIFY(reply);
    QCOMPARE(reply->code, quint16(0));
    QVERIFY(reply->text().contains(QLatin1String("\"user\":\"vesk\"")));
}

void DevServerProtocol::badRequestsGetAnErrorAndTheConnectionLives_data() {
    QTest::addColumn<quint16>("opcode");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("error");
    // 200 opening brackets that are never closed; the row expects the same "not valid JSON" reply
    // as other unparsable input.
    QString deep;
    for (int i = 0; i < 200; ++i)
        deep += '[';
    QTest::newRow("unknown opcode") << quint16(7) << QByteArray() << "Error: unknown opcode 7";
    // Errors for text commands start with '-', while errors for unknown opcodes and JSON calls do
    // not.
    QTest::newRow("text command not UTF-8")
        << quint16(3) << QByteArray("get \xFF") << "-Error: the command is not valid UTF-8";
    QTest::newRow("JSON that does not parse")
        << quint16(8) << QByteArray("{\"op\":") << "Error: the request is not valid JSON";
    QTest::newRow("JSON string not UTF-8") << quint16(8) << QByteArray("{\"op\":\"\xC0\xAF\"}")
                                           << "Error: the request is not valid JSON";
    QTest::newRow("JSON nested too deep")
        << quint16(8) << deep.toUtf8() << "Error: the request is not valid JSON";
    QTest::newRow("JSON array") << quint16(8) << QByteArray("[1,2]")
                                << "Error: a JSON call is an object";
    QTest::newRow("no op") << quint16(8) << QByteArray("{}")
                           << "Error: the member \"op\" is missing";
    QTest::newRow("op not a string")
        << quint16(8) << QByteArray("{\"op\":5}") << "Error: \"op\" must be a string";
    QTest::newRow("unknown op") << quint16(8) << QByteArray("{\"op\":\"fly\"}")
                                << "Error: unknown op \"fly\"";
    QTest::newRow("member of the wrong type")
        << quint16(8) << QByteArray(R"({"op":"scan","limit":"ten"})")
        << "Error: \"limit\" must be a number";
}

void DevServerProtocol::badRequestsGetAnErrorAndTheConnectionLives() {
    QFETCH(quint16, opcode);
    QFETCH(QByteArray, payload);
    QFETCH(QString, error);
    auto server = startDevServer();
    auto client = connectClient(*server);
    const DevServerFrame reply = client->call(opcode, payload);
    // Code 1 marks an error reply. The hello on the same connection afterwards shows the
    // connection is still open.
    QCOMPARE(reply.code, quint16(1));
    QVERIFY2(reply.text().startsWith(error), qPrintable(reply.text()));
    QVERIFY(client->hello().startsWith(QLatin1String("VazaRI")));
}

void DevServerProtocol::impossibleLengthsCloseTheConnection_data() {
    QTest::addColumn<quint32>("length");
    // Lengths at both ends of the 32-bit range, plus the values other protocols' first bytes would
    // read as. Each must be answered with an error and then closed.
    QTest::newRow("0") << 0u;
    QTest::newRow("1") << 1u;
    QTest::newRow("a TLS client hello") << 0x16030100u;
    QTest::newRow("an HTTP request") << 0x47455420u;
    QTest::newRow("all ones") << 0xFFFFFFFFu;
}

void DevServerProtocol::impossibleLengthsCloseTheConnection() {
    QFETCH(quint32, length);
    auto server = startDevServer();
    auto client = connectClient(*server);
    // The length goes big-endian into the first four of six zero bytes. 64 filler bytes follow, so
    // the server has data beyond the header.
    QByteArray header(6, '\0');
    qToBigEndian<quint32>(length, header.data());
    client->sendRaw(header + QByteArray(64, 'x'));
    const auto reply = client->nextResponse();
    QVERIFY(reply);
    QCOMPARE(reply->code, quint16(1));
    QVERIFY2(reply->text().startsWith(QLatin1String("Error: a frame length of")),
             qPrintable(reply->text()));
    // The server replies with an error frame and then closes this connection. A fresh connection
    // afterwards shows the listener still serves.
    QVERIFY(client->waitForClosed());
    // The server itself goes on.
    auto next = connectClient(*server);
    QVERIFY(next->hello().startsWith(QLatin1String("VazaRI")));
}

void DevServerProtocol::unknownAndMalformedCommandsGetAnErrorLine_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown command") << "fly me"
                                     << "-Error: unknown command \"fly\"";
    // A command of spaces only counts as empty.
    QTest::newRow("empty command") << "   "
                                   << "-Error: empty command";
    QTest::newRow("unclosed quote") << "get \"user:1"
                                    << "-Error: a \" quote is never closed";
    QTest::newRow("missing argument") << "get"
                                      << "-Error: usage: get KEY";
    QTest::newRow("extra argument") << "whoami now"
                                    << "-Error: usage: whoami";
    QTest::newRow("put without a value") << "put k"
                                         << "-Error: usage: put KEY VALUE";
    // A put value must parse as JSON, and a bare word does not.
    QTest::newRow("put with a value that is no JSON") << "put k hello"
                                                      << "-Error: the value is JSON";
    QTest::newRow("where without comparison") << "count where user:*.role"
                                              << "-Error: usage: count where";
    QTest::newRow("unknown comparison") << "count where user:*.role =< 1"
                                        << "-Error: unknown comparison \"=<\"";
    // Debug commands need withDebugCommands, as used further down; a default server refuses them.
    QTest::newRow("debug commands off") << "debug drop"
                                        << "-Error: debug commands are off";
}

void DevServerProtocol::unknownAndMalformedCommandsGetAnErrorLine() {
    QFETCH(QString, command);
    QFETCH(QString, error);
    auto server = startDevServer();
    auto client = connectClient(*server);
    const QStringList lines = client->exec(command);
    // Every malformed command gets exactly one line back.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(error), qPrintable(lines.first()));
}

// Hashes the certificate's DER bytes with SHA-256, writes them as upper-case hex pairs joined by
// ':', and gives 32 pairs in 95 characters. The client-side value is then compared with what the
// server reports.
static QString fingerprintOf(const QSslCertificate &certificate) {
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256)
            .toHex(':')
            .toUpper());
}

void DevServerProtocol::tlsPresentsItsFingerprint() {
    DevServer::Options options;
    options.tlsSelfSigned = true;
    auto server = startDevServer(options);
    QVERIFY(server->isTls());
    // 31 pairs each followed by a colon, then one final pair.
    static const QRegularExpression shape(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}$"));
    QVERIFY2(shape.match(server->tlsFingerprint()).hasMatch(),
             qPrintable(server->tlsFingerprint()));
    auto client = connectClient(*server);
    QCOMPARE(fingerprintOf(client->socket().peerCertificate()), server->tlsFingerprint());
    QVERIFY(client->hello().contains(QLatin1String("tls=on")));
    // The text command tls must answer with exactly one line, the fingerprint.
    QCOMPARE(texts(client->exec("tls")), QStringList{server->tlsFingerprint()});
}

void DevServerProtocol::tlsWithAGivenCertificate() {
    const PemPair first = makeSelfSignedCertificate("first");
    const PemPair second = makeSelfSignedCertificate("second");
    // Two separate calls give two distinct certificates, so matching the second one proves the
    // server uses the given pair.
    QVERIFY(!first.certificate.isEmpty() && !first.key.isEmpty());
    QVERIFY(certificateFingerprint(first.certificate) !=
            certificateFingerprint(second.certificate));
    DevServer::Options options;
    options.tlsCertificatePem = second.certificate;
    options.tlsKeyPem = second.key;
    auto server = startDevServer(options);
    QCOMPARE(server->tlsFingerprint(), certificateFingerprint(second.certificate));
    auto client = connectClient(*server);
    QCOMPARE(fingerprintOf(client->socket().peerCertificate()),
             certificateFingerprint(second.certificate));
}

void DevServerProtocol::plainClientOfATlsServerIsClosed() {
    DevServer::Options options;
    options.tlsSelfSigned = true;
    auto server = startDevServer(options);
    DevServerRawClient client;
    // false connects without TLS. The unencrypted hello gets no reply, and the server closes the
    // connection.
    QVERIFY(client.connectTo(server->port(), false));
    client.send(1, {});
    QVERIFY(client.waitForClosed());
    QVERIFY(!client.nextResponse(0));
}

void DevServerProtocol::badCertificateFailsToListen() {
    DevServer::Options options;
    options.port = 0;
    // The PEM markers are there but the body is no certificate, while the key is valid, so the
    // error must name the certificate. The second half swaps which part is bad.
    options.tlsCertificatePem = "-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n";
    options.tlsKeyPem = makeSelfSignedCertificate("x").key;
    DevServer server(options);
    QVERIFY(!server.listen());
    QVERIFY2(server.errorString().contains(QLatin1String("certificate")),
             qPrintable(server.errorString()));
    options.tlsCertificatePem = makeSelfSignedCertificate("x").certificate;
    options.tlsKeyPem = "garbage";
    DevServer other(options);
    QVERIFY(!other.listen());
    QVERIFY2(other.errorString().contains(QLatin1String("key")), qPrintable(other.errorString()));
}

void DevServerProtocol::debugStopAnsweringAndDrop() {
    auto server = startDevServer(withDebugCommands());
    auto silent = connectClient(*server);
    // After stop-answering, the hello sent on this connection gets no reply within 200 ms, yet the
    // connection stays open and other connections still answer.
    silent->send(3, "debug stop-answering");
    silent->send(1, {});
    auto other = connectClient(*server);
    QVERIFY(other->hello().startsWith(QLatin1String("VazaRI")));
    QVERIFY(!silent->nextResponse(200));
    QVERIFY(!silent->closed());

    // The "new" form makes connections opened afterwards go unanswered; answer-new lets later
    // connections talk again.
    QCOMPARE(texts(other->exec("debug stop-answering new")).size(), 1);
    auto mute = connectClient(*server);
    mute->send(1, {});
    QVERIFY(!mute->nextResponse(200));
    other->exec("debug answer-new");
    auto talking = connectClient(*server);
    QVERIFY(talking->hello().startsWith(QLatin1String("VazaRI")));

    // debug drop closes the connection that sent it, with no reply left to read.
    other->send(3, "debug drop");
    QVERIFY(other->waitForClosed());
    QVERIFY(!other->nextResponse(0));
}

void DevServerProtocol::connectionsAreLogged() {
    auto server = startDevServer();
    server->addAccount("ann", "very-secret-words", "editor");
    // The spy records each logLine. One line per connection is expected, once the block below has
    // closed the client.
    QSignalSpy log(server.get(), &DevServer::logLine);
    {
        auto client = connectClient(*server);
        client->authenticate("ann", "wrong-secret-words");
        client->authenticate("ann", "very-secret-words");
        client->exec("whoami");
    }
    QTRY_COMPARE(log.count(), 1);
    const QString line = log.first().first().toString();
    QVERIFY2(line.startsWith(QLatin1String("127.0.0.1:")), qPrintable(line));
    QVERIFY(line.contains(QLatin1String(" ann")));
    // Three requests: both sign-ins, including the refused one, and the whoami. The line must hold
    // the address and user name and no password text.
    QVERIFY(line.contains(QLatin1String("3 request(s)")));
    QVERIFY(!line.contains(QLatin1String("secret")));
}

QTEST_GUILESS_MAIN(DevServerProtocol)
#include "tst_devserver_protocol.moc"
