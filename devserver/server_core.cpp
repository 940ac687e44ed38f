/*
 * Dispatches each request frame by opcode to hello, authenticate, text command (through Shell) or
 * JSON call (through JsonApi), turning refusals into status-1 replies. Shell and JsonApi hold a
 * reference back to the core and call caller, administrator, currentWorkspace and refuseOnReplica,
 * which throw RequestError. Connections register through attach and detach. The database change
 * listener set in the constructor feeds onChange, which pushes notifications to connections whose
 * subscription matches. startFlood drives pushToWorkspace from a timer.
 */
#include "server_core.h"

#include "access_rules.h"
#include "client_connection.h"
#include "glob.h"
#include "json_api.h"
#include "json_text.h"
#include "request_error.h"
#include "server_clock.h"
#include "shell.h"
#include "utf8.h"

#include <boost/json/serialize.hpp>

#include <QTimer>

#include <algorithm>

namespace json = boost::json;

namespace devserver {

namespace {

// Status 1 marks a refusal; the text travels as the payload.
ServerCore::Reply failure(const std::string &text) {
    return {1, QByteArray::fromStdString(text)};
}

} // namespace

ServerCore::ServerCore(ServerConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_shell(std::make_unique<Shell>(*this)),
      m_api(std::make_unique<JsonApi>(*this)) {
    m_database.createWorkspace("default");
    // The lambda captures this; m_database is a member, so the listener cannot outlive the core.
    m_database.setChangeListener([this](const Database::Change &change) { onChange(change); });
}

ServerCore::~ServerCore() = default;

// Leaves the connection signed out when authentication is required or the peer is not on the
// loopback. It dereferences the built-in account without a null check, so that account must exist.
void ServerCore::open(ConnectionState &state) {
    if (m_config.authRequired || !state.loopback)
        return;
    Account *builtin = m_accounts.find(AccountStore::kBuiltinName);
    state.user = builtin->name;
    state.workspace = landingWorkspace(*builtin, m_database, m_config);
}

ServerCore::Reply ServerCore::handle(ConnectionState &state, quint16 opcode,
                                     const QByteArray &payload) {
    ++state.requests;
    // Runs before dispatch, so a key whose expiry has passed is gone before any command can read
    // it.
    m_database.expireDue();
    switch (opcode) {
    case Hello:
        return hello();
    case Authenticate:
        return authenticate(state, payload);
    case TextCommand:
        return textCommand(state, payload);
    case JsonCall:
        return jsonCall(state, payload);
    // Status 9 is only used for pushed notifications, never as a request opcode.
    default:
        return failure("Error: unknown opcode " + std::to_string(opcode) +
                       " (1 hello, 2 authentication, 3 text command, 8 JSON call)");
    }
}

ServerCore::Reply ServerCore::hello() const {
    QString text =
        QStringLiteral("VazaRI %1 (development server)\nversion=%1\nauth=%2\nrole=%3\ntls=%4")
            .arg(m_config.version,
                 m_config.authRequired ? QStringLiteral("required") : QStringLiteral("optional"),
                 m_config.isReplica() ? QStringLiteral("replica") : QStringLiteral("master"),
                 m_config.tlsFingerprint.isEmpty() ? QStringLiteral("off") : QStringLiteral("on"));
    return {0, text.toUtf8()};
}

ServerCore::Reply ServerCore::authenticate(ConnectionState &state, const QByteArray &payload) {
    // Splits at the first zero byte only: "bob\0pw" gives zero = 3, user "bob" and password "pw".
    // Later zero bytes stay in the password, and a trailing zero gives an empty password.
    const qsizetype zero = payload.indexOf('\0');
    if (zero < 0) {
        m_accounts.recordFailure(
            {nowMs(), "?", state.peerAddress, "malformed authentication frame"});
        return failure("permission denied: the authentication frame is the user name, a zero "
                       "byte, then the password");
    }
    const std::string_view user(payload.constData(), static_cast<size_t>(zero));
    const std::string_view password(payload.constData() + zero + 1,
                                    static_cast<size_t>(payload.size() - zero - 1));
    if (const auto refusal = signIn(state, user, password))
        return failure(*refusal);
    return {0, QByteArrayLiteral("OK")};
}

std::optional<std::string> ServerCore::signIn(ConnectionState &state, std::string_view user,
                                              std::string_view password) {
    // Invalid UTF-8 is logged as "?" and never looked up, so it falls through to "no such user";
    // names are cut to 64 bytes for the log.
    const std::string shownUser = isValidUtf8(user) ? std::string(user.substr(0, 64)) : "?";
    Account *account = isValidUtf8(user) ? m_accounts.find(user) : nullptr;
    // Unknown user and wrong password get the same reply; only the recorded reason tells them
    // apart.
    if (!account || !m_accounts.passwordMatches(*account, password)) {
        m_accounts.recordFailure(
            {nowMs(), shownUser, state.peerAddress, account ? "wrong password" : "no such user"});
        return std::string("permission denied: wrong user name or password");
    }
    // A passwordless account has already passed the check above, so only the loopback rule keeps
    // other machines out.
    if (!account->hasPassword() && !state.loopback) {
        m_accounts.recordFailure({nowMs(), shownUser, state.peerAddress,
                                  "account without a password, from another machine"});
        return "permission denied: the account \"" + account->name +
               "\" has no password, so it can connect only from the server's own machine";
    }
    // Replaces the user and workspace; the connection's subscription is left as it was.
    state.user = account->name;
    state.workspace = landingWorkspace(*account, m_database, m_config);
    return std::nullopt;
}

ServerCore::Reply ServerCore::textCommand(ConnectionState &state, const QByteArray &payload) {
    const std::string_view text(payload.constData(), static_cast<size_t>(payload.size()));
    if (!isValidUtf8(text))
        return failure("-Error: the command is not valid UTF-8");
    ShellReply reply = m_shell->run(state, text);
    // The shell reply's own ok flag decides between status 0 and 1.
    return {static_cast<quint16>(reply.ok() ? 0 : 1), reply.encode()};
}

ServerCore::Reply ServerCore::jsonCall(ConnectionState &state, const QByteArray &payload) {
    std::string error;
    const auto parsed = parseJson(
        std::string_view(payload.constData(), static_cast<size_t>(payload.size())), error);
    if (!parsed)
        return failure("Error: the request is not valid JSON (" + error + ")");
    // The top-level JSON must be an object. Only RequestError is caught and turned into status 1;
    // other exceptions leave this method.
    const auto *request = parsed->if_object();
    if (!request)
        return failure("Error: a JSON call is an object with an \"op\" member");
    try {
        const json::object answer = m_api->call(state, *request);
        return {0, QByteArray::fromStdString(json::serialize(answer))};
    } catch (const RequestError &refusal) {
        return failure(refusal.text());
    }
}

// The account is looked up again on every request, so dropping an account cuts off its open
// connections at their next request.
Account &ServerCore::caller(ConnectionState &state) {
    if (state.user.empty())
        throw RequestError::denied("sign in first: send the authentication frame with your user "
                                   "name and password");
    Account *account = m_accounts.find(state.user);
    if (!account)
        throw RequestError::denied("the account \"" + state.user + "\" no longer exists");
    return *account;
}

Account &ServerCore::administrator(ConnectionState &state, std::string_view action) {
    Account &account = caller(state);
    if (account.role != Role::Admin)
        throw RequestError::denied("only administrators can " + std::string(action));
    return account;
}

// Checks run in order: signed in, a workspace selected, the workspace still exists, some access.
// For writes the replica check comes first, so on a replica every write fails with that message
// whatever the role; then the viewer role, then the grant level.
Workspace &ServerCore::currentWorkspace(ConnectionState &state, Access needed) {
    Account &account = caller(state);
    if (!state.workspace)
        throw RequestError::error(
            "no workspace selected: switch to one with workspace switch NAME");
    Workspace *workspace = m_database.workspace(*state.workspace);
    if (!workspace)
        throw RequestError::error("the workspace \"" + *state.workspace + "\" no longer exists");
    const Access access = accessTo(account, workspace->name(), m_config);
    if (access == Access::None)
        throw RequestError::denied("you have no access to the workspace \"" + workspace->name() +
                                   "\"");
    if (needed == Access::Write) {
        refuseOnReplica();
        if (account.role == Role::Viewer)
            throw RequestError::denied("the viewer role is read-only");
        if (access != Access::Write)
            throw RequestError::denied("you have read-only access to the workspace \"" +
                                       workspace->name() + "\"");
    }
    return *workspace;
}

void ServerCore::refuseOnReplica() const {
    if (m_config.isReplica())
        throw RequestError::error("this server is a replica of " +
                                  m_config.replicaOf.toStdString() + ": it is read-only");
}

void ServerCore::attach(ClientConnection *connection) {
    m_connections.push_back(connection);
}

void ServerCore::detach(ClientConnection *connection) {
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
}

// Requires a subscription, the same current workspace, and an account that still exists with
// access, so revoking a grant stops further pushes.
bool ServerCore::subscribed(const ClientConnection *connection, const std::string &workspace) {
    const ConnectionState &state = connection->state();
    if (!state.subscription || !state.workspace || *state.workspace != workspace)
        return false;
    const Account *account = m_accounts.find(state.user);
    return account && accessTo(*account, workspace, m_config) != Access::None;
}

// The notification text is built once, on the first match, and shared. A change matches when its
// key matches the pattern, or when its otherKey is set and matches.
void ServerCore::onChange(const Database::Change &change) {
    if (m_connections.empty())
        return;
    QByteArray text;
    // A copy: pushing may close a connection that cannot keep up.
    const std::vector<ClientConnection *> connections = m_connections;
    for (ClientConnection *connection : connections) {
        if (!subscribed(connection, change.workspace.name()))
            continue;
        const std::string &pattern = *connection->state().subscription;
        if (!globMatch(pattern, change.key) &&
            (change.otherKey.empty() || !globMatch(pattern, change.otherKey)))
            continue;
        if (text.isEmpty())
            text = QByteArray::fromStdString(change.text);
        connection->pushNotification(text);
    }
}

// Unlike onChange, this applies no key pattern: every subscriber of the workspace gets the text.
void ServerCore::pushToWorkspace(const std::string &workspace, const std::string &text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    const std::vector<ClientConnection *> connections = m_connections;
    for (ClientConnection *connection : connections) {
        if (subscribed(connection, workspace))
            connection->pushNotification(bytes);
    }
}

// Each tick sends up to due = min(count, elapsed ms × perSecond / 1000 + 1). With perSecond 500,
// at 25 ms due is 25×500/1000+1 = 13. The +1 lets the first tick send one notification at once.
// Texts are numbered " #1" to " #count".
void ServerCore::startFlood(const std::string &workspace, qint64 count, qint64 perSecond,
                            const std::string &text) {
    // Notifications go out in batches every 10 ms, which keeps the rate even
    // without a timer per notification.
    constexpr int kTickMs = 10;
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    // Held in a shared_ptr so the one counter survives between timeouts; the lambda captures the
    // other arguments by value, so they outlive this call.
    auto sent = std::make_shared<qint64>(0);
    const qint64 started = nowMs();
    connect(timer, &QTimer::timeout, this, [=, this] {
        const qint64 due = std::min(count, (nowMs() - started) * perSecond / 1000 + 1);
        while (*sent < due) {
            ++*sent;
            pushToWorkspace(workspace, text + " #" + std::to_string(*sent));
        }
        if (*sent >= count) {
            timer->stop();
            // deleteLater, because the timer is still inside its own timeout signal here.
            timer->deleteLater();
        }
    });
    timer->start(kTickMs);
}

} // namespace devserver
