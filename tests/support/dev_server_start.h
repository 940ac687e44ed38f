#pragma once

// Development servers started in the test's own process, on a port of the
// system's choosing (the child-process kind is in devserver_process.h).

#include "devserver/dev_server.h"

#include <QTcpServer>
#include <QtGlobal>

#include <memory>

namespace vesk::test {

inline std::unique_ptr<DevServer> startServer(DevServer::Options options = {}) {
    options.port = 0;
    auto server = std::make_unique<DevServer>(options);
    if (!server->listen())
        qFatal("the development server did not start: %s", qPrintable(server->errorString()));
    return server;
}

// One that also takes the debugging commands (damaging records, slowing
// answers) some tests need.
inline std::unique_ptr<DevServer> startDebugServer(DevServer::Options options = {}) {
    options.debugCommands = true;
    return startServer(options);
}

inline std::unique_ptr<DevServer> startTlsServer(bool authRequired = false) {
    DevServer::Options options;
    options.tlsSelfSigned = true;
    options.authRequired = authRequired;
    return startServer(options);
}

// A port on which nothing listens (taken and released again).
inline quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace vesk::test
