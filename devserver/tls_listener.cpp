/*
 * Takes over QTcpServer's accept step. Each descriptor becomes a plain QTcpSocket, or a QSslSocket
 * that starts its server handshake when a TLS configuration is set. The listener owns the socket,
 * and a descriptor that cannot be adopted is dropped without a signal.
 */
#include "tls_listener.h"

#include <QSslSocket>

namespace devserver {

void TlsListener::incomingConnection(qintptr descriptor) {
    if (!m_tls) {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        emit accepted(socket, false);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(*m_tls);
    socket->startServerEncryption();
    emit accepted(socket, true);
}

} // namespace devserver
