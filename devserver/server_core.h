#pragma once

#include "accounts.h"
#include "connection_state.h"
#include "database.h"
#include "server_config.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class ClientConnection;
class JsonApi;
class Shell;

// The server without its sockets: shared state, the permission checks and
// the handling of each request frame. Connections hand it their frames and
// write back what it returns, so every answer leaves in request order.
class ServerCore : public QObject {
    Q_OBJECT
public:
    enum Opcode : quint16 { Hello = 1, Authenticate = 2, TextCommand = 3, JsonCall = 8 };
    static constexpr quint16 kNotificationStatus = 9;

    struct Reply {
        quint16 status = 0;
        QByteArray payload;
    };

    explicit ServerCore(ServerConfig config, QObject *parent = nullptr);
    ~ServerCore() override;

    // A new connection. From the loopback, while authentication is off, it is
    // the built-in administrator without having to sign in.
    void open(ConnectionState &state);
    Reply handle(ConnectionState &state, quint16 opcode, const QByteArray &payload);

    void attach(ClientConnection *connection);
    void detach(ClientConnection *connection);
    int clientCount() const { return static_cast<int>(m_connections.size()); }

    Database &database() { return m_database; }
    AccountStore &accounts() { return m_accounts; }
    ServerConfig &config() { return m_config; }

    // The checks requests go through; each throws RequestError.
    Account &caller(ConnectionState &state);
    Account &administrator(ConnectionState &state, std::string_view action);
    Workspace &currentWorkspace(ConnectionState &state, Access needed);
    void refuseOnReplica() const;

    // Signs a connection in as an account. Returns the refusal, or nothing.
    std::optional<std::string> signIn(ConnectionState &state, std::string_view user,
                                      std::string_view password);

    // Pushes a notification to every connection subscribed to the workspace.
    void pushToWorkspace(const std::string &workspace, const std::string &text);

    // Pushes count notifications at a steady rate (a debug command, to test floods).
    void startFlood(const std::string &workspace, qint64 count, qint64 perSecond,
                    const std::string &text);

signals:
    void logLine(const QString &line);

private:
    Reply hello() const;
    Reply authenticate(ConnectionState &state, const QByteArray &payload);
    Reply textCommand(ConnectionState &state, const QByteArray &payload);
    Reply jsonCall(ConnectionState &state, const QByteArray &payload);
    void onChange(const Database::Change &change);
    bool subscribed(const ClientConnection *connection, const std::string &workspace);

    ServerConfig m_config;
    Database m_database;
    AccountStore m_accounts;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<JsonApi> m_api;
    std::vector<ClientConnection *> m_connections;
};

} // namespace devserver
