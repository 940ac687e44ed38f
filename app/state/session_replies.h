#pragma once

#include "protocol/json.h"
#include "state/workspace_info.h"

#include <QList>
#include <QString>

#include <optional>

// Reading the replies a session relies on. Each reader checks the whole reply
// before returning anything, so a reply of the wrong shape is refused with a
// VeskException that names what was wrong, and the session never takes half
// of it.
namespace vesk::replies {

// The members of a "whoami" reply, with the defaults for absent ones.
struct Account {
    QString user;
    QString role = QStringLiteral("viewer");
    QString workspace = QStringLiteral("default");
    bool canWrite = false;
    std::optional<bool> canCompact;
    bool replica = false;
    bool authRequired = false;
    QString version;
};

// The members of a "stats" reply that the health check reads.
struct Health {
    double fragmentation = 0;
    qint64 checksumErrors = 0;
    bool isReplica = false;
    std::optional<QString> linkStatus;
    std::optional<QString> master;
    qint64 replicationLag = 0;
    // The text form of the last automatic compaction's error, when it failed.
    std::optional<QString> compactError;

    bool linkDown() const { return isReplica && linkStatus != QStringLiteral("connected"); }
};

Account readWhoami(const json::bj::object &reply);
QList<WorkspaceInfo> readWorkspaces(const json::bj::object &reply);
Health readStats(const json::bj::object &reply);
// Whether the "users" reply lists the built-in administrator with an empty
// password.
bool hasOpenAdmin(const json::bj::object &reply);

} // namespace vesk::replies
