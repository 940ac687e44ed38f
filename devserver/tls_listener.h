#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace devserver {

// Accepts connections and, when TLS is on, wraps each in a server-side TLS
// socket before anything is read (Qt 6.4 has no ready-made TLS server).
class TlsListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

    void setTls(const QSslConfiguration &configuration) { m_tls = configuration; }
    bool tls() const { return m_tls.has_value(); }

signals:
    void accepted(QTcpSocket *socket, bool tls);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::optional<QSslConfiguration> m_tls;
};

} // namespace devserver
