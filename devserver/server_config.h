#pragma once

#include <QString>

namespace devserver {

// What the server says about itself, and the settings a client may change.
struct ServerConfig {
    QString version = QStringLiteral("2.1.0");
    int majorVersion = 2;
    QString replicaOf; // empty on a master
    bool authRequired = false;
    bool debugCommands = false;
    QString tlsFingerprint; // empty without TLS

    qint64 startedMs = 0;
    QString startupMode = QStringLiteral("new");
    double startupMs = 0;

    // Replication figures, moved only by debug commands on this single server.
    qint64 replicationLag = 0;
    QString linkStatus = QStringLiteral("connected");
    int replicas = 0;

    // Connections accepted while this is set never answer (a debug command).
    bool silenceNewConnections = false;

    bool isReplica() const { return !replicaOf.isEmpty(); }
    // Version 2 brought projects, dates and times; version 1 gave every
    // account a personal workspace instead.
    bool hasProjects() const { return majorVersion >= 2; }
    bool personalWorkspaces() const { return majorVersion < 2; }
};

// The major number of a version text: the digits before the first dot, 0
// when they are no number.
int majorVersionOf(const QString &version);

} // namespace devserver
