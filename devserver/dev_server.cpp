/*
 * Builds the in-process development server from its Options: a ServerCore made from a derived
 * configuration, optional demo data, a listener created at listen() with TLS when asked, and one
 * ClientConnection per accepted socket, held as a Qt child. The remaining methods edit the core's
 * accounts, grants and workspaces directly, and the getters report the bound port and TLS state.
 * The core's log lines, and a summary when each connection finishes, are re-emitted as this
 * object's logLine signal.
 */
#include "dev_server.h"

#include "access_rules.h"
#include "client_connection.h"
#include "demo_data.h"
#include "self_signed.h"
#include "server_clock.h"
#include "server_core.h"
#include "tls_listener.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <algorithm>

using namespace devserver;

namespace {

ServerConfig configFrom(const DevServer::Options &options) {
    ServerConfig config;
    // A blank or all-space version falls back to 2.1.0. majorVersion is parsed from the trimmed
    // text, and startedMs stamps the start.
    config.version =
        options.version.trimmed().isEmpty() ? QStringLiteral("2.1.0") : options.version.trimmed();
    config.majorVersion = majorVersionOf(config.version);
    config.replicaOf = options.replicaOf.trimmed();
    config.authRequired = options.authRequired;
    config.debugCommands = options.debugCommands;
    config.startedMs = nowMs();
    return config;
}

// An empty host or "localhost" in any case means the IPv4 loopback, and "*" means any address.
// Brackets around an IPv6 literal are stripped, so "[::1]" parses as ::1. Text that setAddress
// rejects gives nullopt, which listen() reports.
std::optional<QHostAddress> addressOf(const QString &host) {
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    if (trimmed == QLatin1String("*"))
        return QHostAddress(QHostAddress::Any);
    QString bare = trimmed;
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    QHostAddress address;
    if (!address.setAddress(bare))
        return std::nullopt;
    return address;
}

QSslKey privateKeyOf(const QByteArray &pem) {
    // Tries EC, then RSA, then DSA, and returns the first key that reads as a PEM private key, or
    // a null key when none does.
    for (const auto algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

} // namespace

DevServer::DevServer(QObject *parent) : DevServer(Options(), parent) {}

DevServer::DevServer(const Options &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_core(std::make_unique<ServerCore>(configFrom(options))) {
    connect(m_core.get(), &ServerCore::logLine, this, &DevServer::logLine);
    // The built-in account's creation time is set to the server start, in seconds.
    if (Account *builtin = m_core->accounts().find(AccountStore::kBuiltinName))
        builtin->createdSeconds = m_core->config().startedMs / 1000;
    if (options.demo) {
        QElapsedTimer loading;
        loading.start();
        loadDemoData(*m_core);
        // The sample data stands for a log read back at start.
        m_core->config().startupMode = QStringLiteral("scan");
        // startupMs is the time the demo load took, converted from nanoseconds to milliseconds.
        m_core->config().startupMs = static_cast<double>(loading.nsecsElapsed()) / 1e6;
    }
}

DevServer::~DevServer() {
    // Connections first: they detach from the core as they go.
    delete m_listener;
    m_listener = nullptr;
    // Deleting these direct children in the body runs before m_core is destroyed. If they were
    // left to QObject, they would be deleted only after the members, core included, were gone.
    const auto children = findChildren<ClientConnection *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

bool DevServer::listen() {
    // A second call while already listening succeeds at once without reading the options again.
    if (m_listener && m_listener->isListening())
        return true;
    const auto address = addressOf(m_options.host);
    if (!address) {
        m_error = QStringLiteral("\"%1\" is not an IP address or localhost").arg(m_options.host);
        return false;
    }
    // Held by unique_ptr until listening succeeds, so each early return deletes it; only then does
    // m_listener take it over.
    auto listener = std::make_unique<TlsListener>(this);
    // Any TLS option turns TLS on. A self-signed pair is made only when both PEMs are empty. With
    // just one given, the empty other fails to parse and listen() returns false.
    const bool wantsTls = m_options.tlsSelfSigned || !m_options.tlsCertificatePem.isEmpty() ||
                          !m_options.tlsKeyPem.isEmpty();
    if (wantsTls) {
        if (!QSslSocket::supportsSsl()) {
            m_error =
                QStringLiteral("TLS is not available: the TLS library could not be loaded (%1)")
                    .arg(QSslSocket::sslLibraryVersionString());
            return false;
        }
        QByteArray certificatePem = m_options.tlsCertificatePem;
        QByteArray keyPem = m_options.tlsKeyPem;
        if (certificatePem.isEmpty() && keyPem.isEmpty()) {
            const PemPair pair = makeSelfSignedCertificate(QStringLiteral("vazari-devserver"));
            certificatePem = pair.certificate;
            keyPem = pair.key;
        }
        const auto certificates = QSslCertificate::fromData(certificatePem, QSsl::Pem);
        if (certificates.isEmpty()) {
            m_error = QStringLiteral("the TLS certificate is not a PEM certificate");
            return false;
        }
        const QSslKey key = privateKeyOf(keyPem);
        if (key.isNull()) {
            m_error = QStringLiteral("the TLS key is not a PEM private key (RSA, EC or DSA, "
                                     "without a passphrase)");
            return false;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(certificates);
        configuration.setPrivateKey(key);
        // Clients are not asked for certificates, and TLS 1.2 is the lowest version accepted.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        listener->setTls(configuration);
        m_certificatePem = certificates.first().toPem();
        // isTls and tlsFingerprint read this value, so without TLS they report false and an empty
        // string.
        m_core->config().tlsFingerprint = certificateFingerprint(m_certificatePem);
    }
    connect(listener.get(), &TlsListener::accepted, this, &DevServer::accept);
    // With port 0 the system picks a port, and port() then returns the one bound.
    if (!listener->listen(*address, m_options.port)) {
        m_error = QStringLiteral("cannot listen on %1:%2 (%3)")
                      .arg(m_options.host)
                      .arg(m_options.port)
                      .arg(listener->errorString());
        return false;
    }
    m_listener = listener.release();
    return true;
}

QString DevServer::host() const {
    return m_options.host;
}

quint16 DevServer::port() const {
    return m_listener ? m_listener->serverPort() : 0;
}

bool DevServer::isTls() const {
    return !m_core->config().tlsFingerprint.isEmpty();
}

QString DevServer::tlsFingerprint() const {
    return m_core->config().tlsFingerprint;
}

QByteArray DevServer::tlsCertificatePem() const {
    return m_certificatePem;
}

void DevServer::accept(QTcpSocket *socket, bool tls) {
    auto *connection =
        new ClientConnection(socket, *m_core, tls, m_core->config().silenceNewConnections, this);
    connect(connection, &ClientConnection::finished, this,
            [this](ClientConnection *, const QString &summary) { emit logLine(summary); });
}

void DevServer::addAccount(const QString &name, const QString &password, const QString &role) {
    AccountStore &accounts = m_core->accounts();
    const std::string user = name.toStdString();
    // An unknown role name falls back to editor.
    const Role parsed = roleFromName(role.toStdString()).value_or(Role::Editor);
    const std::string secret = password.toStdString();
    Account *account = accounts.find(user);
    if (account) {
        accounts.setPassword(*account, secret);
        // An existing built-in account keeps its role, and only its password changes.
        if (!account->builtin)
            account->role = parsed;
        return;
    }
    Account &created = accounts.create(user, secret, parsed, nowMs() / 1000);
    // Admins get no home workspace; other new accounts get u_<name> when personal workspaces are
    // on.
    if (m_core->config().personalWorkspaces() && parsed != Role::Admin) {
        created.home = "u_" + user;
        m_core->database().createWorkspace(created.home);
    }
}

void DevServer::grantAccess(const QString &user, const QString &scope, const QString &access) {
    Account *account = m_core->accounts().find(user.toStdString());
    if (!account)
        return;
    // Any level other than "write" grants read. A grant on the same scope is updated in place, so
    // repeating a call changes the level instead of adding a second grant.
    const Access level = access == QLatin1String("write") ? Access::Write : Access::Read;
    const std::string target = scope.toStdString();
    auto found = std::find_if(account->grants.begin(), account->grants.end(),
                              [&](const Grant &grant) { return grant.scope == target; });
    if (found != account->grants.end())
        found->access = level;
    else
        account->grants.push_back({target, level});
}

void DevServer::setDefaultWorkspace(const QString &user, const QString &workspace) {
    // Unknown users are ignored, and an empty name clears the default.
    if (Account *account = m_core->accounts().find(user.toStdString())) {
        if (workspace.isEmpty())
            account->defaultWorkspace.reset();
        else
            account->defaultWorkspace = workspace.toStdString();
    }
}

void DevServer::createWorkspace(const QString &name) {
    const std::string workspace = name.toStdString();
    // Only the text before the first dot names the project: "a.b.c" creates project "a". Both
    // calls leave an existing project or workspace in place.
    const auto dot = workspace.find('.');
    if (dot != std::string::npos)
        m_core->database().createProject(workspace.substr(0, dot));
    m_core->database().createWorkspace(workspace);
}

int DevServer::connectionCount() const {
    return m_core->clientCount();
}
