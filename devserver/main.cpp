// vazari-devserver: the VazaRI development server, for trying Vesk Studio at
// once and for testing it against a real peer.

#include "dev_server.h"
#include "vesk_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>

#include <cstdio>

namespace {

// Exits with status 2 for every start-up error.
[[noreturn]] void fail(const QString &message) {
    std::fprintf(stderr, "vazari-devserver: %s\n", qPrintable(message));
    std::exit(2);
}

// Reads at most 1 MiB; an empty read is refused.
QByteArray readPem(const QString &path, const char *what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the TLS %1 %2 (%3)")
                 .arg(QLatin1String(what), path, file.errorString()));
    // A PEM file is small; anything large is not one.
    const QByteArray content = file.read(1024 * 1024);
    if (content.isEmpty())
        fail(QStringLiteral("the TLS %1 %2 is empty").arg(QLatin1String(what), path));
    return content;
}

// Flushed at once so each line shows up even when stderr is piped.
void logLine(const QString &line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vazari-devserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESK_VERSION_TEXT));

    // "--version VERSION" chooses the server version to report, so the
    // program's own version answers "--version" given last, without a value.
    if (app.arguments().size() > 1 && app.arguments().constLast() == QLatin1String("--version")) {
        // Only an exact final "--version" is caught here, so "--version=2.0" or "--version 2.0"
        // still reach the parser. A size above 1 excludes the program name alone.
        std::printf("vazari-devserver %s (reports VazaRI 2.1.0 unless --version VERSION says "
                    "otherwise)\n",
                    VESK_VERSION_TEXT);
        return 0;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The VazaRI development server: one process, data in memory, for trying Vesk Studio and "
        "for tests."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Port to listen on, 0 for any free one (default 2911)."),
        QStringLiteral("port"), QStringLiteral("2911"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("TLS certificate, PEM file."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("TLS private key, PEM file without passphrase."),
                                    QStringLiteral("file"));
    const QCommandLineOption tlsSelfSigned(
        QStringLiteral("tls-self-signed"),
        QStringLiteral("TLS with a self-signed certificate made at start."));
    const QCommandLineOption auth(QStringLiteral("auth"),
                                  QStringLiteral("Require authentication from every connection."));
    const QCommandLineOption version(
        QStringLiteral("version"),
        QStringLiteral("Version to report (default 2.1.0); 1.x behaves as "
                       "version 1: no projects, dates or times. Given last without a value, "
                       "prints the version of this program."),
        QStringLiteral("version"), QStringLiteral("2.1.0"));
    const QCommandLineOption replicaOf(
        QStringLiteral("replica-of"),
        QStringLiteral("Report as a read-only replica of this address."),
        QStringLiteral("address"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Load the sample data."));
    const QCommandLineOption debugCommands(
        QStringLiteral("debug-commands"),
        QStringLiteral("Enable the \"debug\" commands for tests."));
    const QCommandLineOption account(
        QStringLiteral("account"),
        QStringLiteral("Add an account, or set one's password (vesk included): NAME:ROLE:PASSWORD, "
                       "ROLE admin, editor or viewer. Repeatable."),
        QStringLiteral("name:role:password"));
    parser.addOptions({host, port, tlsCert, tlsKey, tlsSelfSigned, auth, version, replicaOf, demo,
                       debugCommands, account});
    // QCommandLineParser::process handles --help and stops on unknown options.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument \"%1\" (see --help)")
                 .arg(parser.positionalArguments().first()));

    DevServer::Options options;
    options.host = parser.value(host);
    bool portOk = false;
    // toUInt rejects signs and non-digits; 70000 passes toUInt but fails the range test. Port 0
    // asks for any free port.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535)
        fail(QStringLiteral("the port \"%1\" is not a number from 0 to 65535")
                 .arg(parser.value(port)));
    options.port = static_cast<quint16>(portNumber);
    // The certificate and key must come as a pair, and a pair excludes --tls-self-signed;
    // self-signed alone needs neither.
    if (parser.isSet(tlsCert) != parser.isSet(tlsKey))
        fail(QStringLiteral("--tls-cert and --tls-key go together"));
    if (parser.isSet(tlsCert) && parser.isSet(tlsSelfSigned))
        fail(QStringLiteral("choose either --tls-self-signed or --tls-cert and --tls-key"));
    if (parser.isSet(tlsCert)) {
        // The PEM files are read before the server is built, so a bad file stops the program
        // first.
        options.tlsCertificatePem = readPem(parser.value(tlsCert), "certificate");
        options.tlsKeyPem = readPem(parser.value(tlsKey), "key");
    }
    options.tlsSelfSigned = parser.isSet(tlsSelfSigned);
    options.authRequired = parser.isSet(auth);
    // Trimmed, so a blank "--version ' '" fails. The default value means an unset option is never
    // empty.
    options.version = parser.value(version).trimmed();
    if (options.version.isEmpty())
        fail(QStringLiteral("--version needs a version text, such as 2.1.0"));
    // An unset option gives empty text, so only a blank given value is an error.
    options.replicaOf = parser.value(replicaOf).trimmed();
    if (parser.isSet(replicaOf) && options.replicaOf.isEmpty())
        fail(QStringLiteral("--replica-of needs the master's address"));
    options.demo = parser.isSet(demo);
    options.debugCommands = parser.isSet(debugCommands);

    DevServer server(options);
    for (const QString &entry : parser.values(account)) {
        // The password is everything after the second colon, so it may contain colons:
        // "ann:editor:a:b" gives "a:b". The colon count catches "ann:editor", whose third section
        // would be empty.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        const QString role = entry.section(QLatin1Char(':'), 1, 1);
        const QString password = entry.section(QLatin1Char(':'), 2);
        if (name.isEmpty() || entry.count(QLatin1Char(':')) < 2 ||
            (role != QLatin1String("admin") && role != QLatin1String("editor") &&
             role != QLatin1String("viewer")))
            fail(QStringLiteral(
                "--account takes NAME:ROLE:PASSWORD with ROLE admin, editor or viewer"));
        server.addAccount(name, password, role);
    }
    // Connected before listen, so every line emitted from then on reaches stderr.
    QObject::connect(&server, &DevServer::logLine, &logLine);
    if (!server.listen())
        fail(server.errorString());

    if (server.isTls())
        logLine(
            QStringLiteral("TLS certificate SHA-256 fingerprint %1").arg(server.tlsFingerprint()));
    // IPv6 addresses are bracketed, so "::1" shows as "[::1]:2911".
    QString shownHost = options.host;
    if (shownHost.contains(QLatin1Char(':')) && !shownHost.startsWith(QLatin1Char('[')))
        shownHost = QLatin1Char('[') + shownHost + QLatin1Char(']');
    // The port is reported by the server, not taken from options.port.
    std::printf("vazari-devserver listening on %s:%u\n", qPrintable(shownHost),
                unsigned(server.port()));
    // Flushed so a script waiting for this line sees it before the event loop starts.
    std::fflush(stdout);
    return app.exec();
}
