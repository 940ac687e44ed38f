// The password goes to the server and nowhere else. After logins that succeed
// and logins that are refused, through the vesk program and through a
// session the way the desktop program makes one, no trace of the password is
// in the preferences or in anything printed, and the preferences file is
// readable by its owner only.

#include "devserver/dev_server.h"
#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "state/preferences.h"
#include "state/saved_connections.h"
#include "state/session.h"
#include "state/trusted_servers.h"
#include "vesk_process.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vesk;
using namespace vesk::test;

namespace {

// Every other character outside ASCII, so a leak of any part of it shows
// even where the output is otherwise plain ASCII.
const QString password = QStringLiteral("\u03a9q\u20ac7\u0166x9\u0436");
const QString wrongPassword = QStringLiteral("\u0416w\u20ac0\u03a8n6\u0167");

// The forms a secret could take on its way into a file or a message.
QList<QByteArray> formsOf(const QString &secret) {
    const QByteArray utf8 = secret.toUtf8();
    QList<QByteArray> forms = {
        utf8,
        utf8.toBase64(),
        utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
        utf8.toHex(),
        utf8.toHex().toUpper(),
        utf8.toPercentEncoding(),
        QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)};
    QByteArray jsonEscaped;
    QByteArray iniEscaped;
    for (const QChar c : secret) {
        if (c.unicode() < 0x80) {
            jsonEscaped += char(c.unicode());
            iniEscaped += char(c.unicode());
        } else {
            jsonEscaped += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            iniEscaped += "\\x" + QByteArray::number(c.unicode(), 16);
        }
    }
    forms << jsonEscaped << jsonEscaped.toUpper() << iniEscaped;
    // Any piece of it: each character outside ASCII alone, and every three
    // characters in a row.
    for (const QChar c : secret)
        if (c.unicode() >= 0x80)
            forms << QString(c).toUtf8();
    for (qsizetype i = 0; i + 3 <= secret.size(); ++i)
        forms << secret.mid(i, 3).toUtf8();
    return forms;
}

// The first form of a secret found in the bytes, or "" when none is.
QString traceOf(const QString &secret, const QByteArray &bytes) {
    for (const QByteArray &form : formsOf(secret))
        if (bytes.contains(form))
            return QStringLiteral("found \"%1\" (hex %2)")
                .arg(QString::fromUtf8(form), QString::fromLatin1(form.toHex()));
    return {};
}

// Every file under a folder: its name, its content, and whether only its
// owner may read and write it.
struct Files {
    QStringList names;
    QByteArray content;
    QStringList notPrivate;
};

Files filesUnder(const QString &folder) {
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.names << path;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.content += file.readAll();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & 0777) != 0600)
            files.notPrivate << QStringLiteral("%1 (%2)").arg(path).arg(st.st_mode & 0777, 3, 8,
                                                                        QLatin1Char('0'));
    }
    return files;
}

// Everything Qt prints in this process while a test runs.
QByteArray printed;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    printed += message.toUtf8() + '\n';
    previousHandler(type, context, message);
}

QCoro::Task<bool> trustAndRemember(QString host, int port, QString fingerprint) {
    TrustedServers::trust(host, port, fingerprint);
    co_return true;
}

} // namespace

class SecretsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        DevServer::Options options;
        options.port = 0;
        options.tlsSelfSigned = true;
        options.authRequired = true;
        m_server = std::make_unique<DevServer>(options);
        QVERIFY2(m_server->listen(), qPrintable(m_server->errorString()));
        m_server->addAccount(QStringLiteral("ann"), password, QStringLiteral("editor"));
        m_port = QString::number(m_server->port());
    }

    // The search itself: it finds the password as a preferences file would
    // hold it, and a piece of it in a message.
    void searchFindsWhatAStoreWouldWrite() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("leak.conf"));
        {
            QSettings leak(path, QSettings::IniFormat);
            leak.setValue(QStringLiteral("connections"), QStringList{password});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!traceOf(password, file.readAll()).isEmpty());
        QVERIFY(!traceOf(password, "login failed for " + password.mid(2, 3).toUtf8()).isEmpty());
        QVERIFY(!traceOf(password, password.toUtf8().toBase64()).isEmpty());
        QVERIFY(traceOf(password, "wrong user name or password").isEmpty());
    }

    void vesk_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("stdinPassword"); // "" when given by VESK_PASSWORD
        QTest::addColumn<QString>("environmentPassword");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accepted, password on standard input")
            << QStringList{"--user", "ann", "--password-stdin", "exec", "stats"} << password
            << QString() << 0;
        QTest::newRow("accepted, password in VESK_PASSWORD")
            << QStringList{"--user", "ann", "api", R"({"op":"whoami"})"} << QString() << password
            << 0;
        QTest::newRow("refused, wrong password")
            << QStringList{"--user", "ann", "--password-stdin", "exec", "stats"} << wrongPassword
            << QString() << 3;
        QTest::newRow("refused, unknown user")
            << QStringList{"--user", "nobody", "--password-stdin", "exec", "stats"} << password
            << QString() << 3;
    }

    void vesk() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, stdinPassword);
        QFETCH(QString, environmentPassword);
        QFETCH(int, exitCode);
        VeskProcess vesk;
        QVERIFY(vesk.isValid());
        // The first connection trusts the certificate, so the preferences
        // are written; then the run under test.
        const VeskRun first =
            vesk.run({"--host", "127.0.0.1", "--port", m_port, "--tls", "--trust-new", "--user",
                      "ann", "--password-stdin", "exec", "stats"},
                     password.toUtf8() + '\n');
        QCOMPARE(first.exitCode, 0);
        if (!environmentPassword.isEmpty())
            vesk.setEnvironment(QStringLiteral("VESK_PASSWORD"), environmentPassword);
        const VeskRun run =
            vesk.run(QStringList{"--host", "127.0.0.1", "--port", m_port, "--tls"} + arguments,
                     stdinPassword.isEmpty() ? QByteArray() : stdinPassword.toUtf8() + '\n');
        QCOMPARE(run.exitCode, exitCode);

        const QByteArray shown = first.out + first.err + run.out + run.err;
        QVERIFY(!shown.isEmpty());
        const Files files = filesUnder(vesk.homePath());
        QVERIFY2(files.content.contains("trusted_servers"), qPrintable(files.names.join(", ")));
        for (const QString &secret : {password, wrongPassword}) {
            QVERIFY2(traceOf(secret, shown).isEmpty(),
                     qPrintable("printed: " + traceOf(secret, shown)));
            QVERIFY2(traceOf(secret, files.content).isEmpty(),
                     qPrintable("stored: " + traceOf(secret, files.content)));
        }
        QVERIFY2(files.notPrivate.isEmpty(), qPrintable(files.notPrivate.join(", ")));
    }

    // What the desktop program does on connecting: trust the certificate,
    // connect, load the session, remember the connection.
    void session() {
        QTemporaryDir home;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        printed.clear();
        previousHandler = qInstallMessageHandler(&capture);
        const QString host = QStringLiteral("127.0.0.1");
        const int port = m_server->port();
        QStringList messages;

        {
            std::unique_ptr<VeskClient> client = vesk::waitFor(
                VeskClient::connect(host, port, QStringLiteral("ann"), password, true,
                                    TrustedServers::fingerprintOf(host, port),
                                    [host, port](const QString &fingerprint) {
                                        return trustAndRemember(host, port, fingerprint);
                                    }));
            Session session(std::move(client), host, port);
            vesk::waitFor(session.load());
            SavedConnections::remember({host, port, QStringLiteral("ann"), true});
            messages << session.user() << session.banner();
            const ExecResult reply = vesk::waitFor(session.run(QStringLiteral("stats")));
            messages << reply.text();
            vesk::waitFor(session.disconnect());
            session.dispose();
        }
        for (const auto &[user, secret] :
             {std::pair{"ann", wrongPassword}, std::pair{"nobody", password}}) {
            try {
                vesk::waitFor(VeskClient::connect(host, port, QString::fromLatin1(user), secret,
                                                  true, TrustedServers::fingerprintOf(host, port),
                                                  {}));
                QFAIL("a wrong login was accepted");
            } catch (const VeskException &e) {
                messages << e.message();
            }
        }
        qInstallMessageHandler(previousHandler);

        QCOMPARE(SavedConnections::load().size(), 1);
        QVERIFY(TrustedServers::fingerprintOf(host, port).has_value());
        const QString file = Preferences::open()->fileName();
        QVERIFY2(file.startsWith(home.path()), qPrintable(file));
        const Files files = filesUnder(home.path());
        QVERIFY(files.names.contains(file));
        QVERIFY2(files.notPrivate.isEmpty(), qPrintable(files.notPrivate.join(", ")));
        const QByteArray shown = messages.join(u'\n').toUtf8() + printed;
        for (const QString &secret : {password, wrongPassword}) {
            QVERIFY2(traceOf(secret, shown).isEmpty(),
                     qPrintable("shown: " + traceOf(secret, shown)));
            QVERIFY2(traceOf(secret, files.content).isEmpty(),
                     qPrintable("stored: " + traceOf(secret, files.content)));
        }
    }

private:
    std::unique_ptr<DevServer> m_server;
    QString m_port;
};

QTEST_GUILESS_MAIN(SecretsTest)
#include "secrets_test.moc"
