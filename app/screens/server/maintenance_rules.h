#pragma once

#include <QString>

#include <optional>

namespace vesk {

class Session;

// What decides who may run which maintenance operation, taken from the
// session so the rules can be read (and tested) on their own.
struct MaintenanceAccess {
    QString role;
    QString user;
    QString workspace;
    bool v2 = false;
    // The project of the current workspace, when it has one.
    std::optional<QString> project;
    bool canCompact = false;
    bool canWrite = false;

    static MaintenanceAccess of(const Session &session);

    bool mayCompress() const;
    // Why compaction is allowed, or the first reason that keeps it back.
    QString compactTip() const;
    QString compressTip() const;
};

} // namespace vesk
