/*
 * Copies the session facts that decide maintenance rights into a plain value. From them it derives
 * whether compression is allowed and the tooltip texts for compaction and compression.
 */
#include "screens/server/maintenance_rules.h"

#include "state/session.h"

namespace vesk {

MaintenanceAccess MaintenanceAccess::of(const Session &session) {
    MaintenanceAccess a;
    a.role = session.role();
    a.user = session.user();
    a.workspace = session.workspace();
    a.v2 = session.isV2();
    // The project comes from the workspace entry whose name matches the current workspace. If no
    // entry matches, project stays empty.
    for (const WorkspaceInfo &w : session.workspaces()) {
        if (w.name == a.workspace) {
            a.project = w.project;
            break;
        }
    }
    a.canCompact = session.canCompact();
    a.canWrite = session.canWrite();
    return a;
}

bool MaintenanceAccess::mayCompress() const {
    // Compression needs both the admin role and write rights.
    return role == QLatin1String("admin") && canWrite;
}

QString MaintenanceAccess::compactTip() const {
    // The first test that fits gives the tip. For example, a viewer on a v2 server hears only that
    // the role is read-only.
    if (canCompact)
        return QStringLiteral("Rewrite the workspace file without the space old versions use");
    if (role == QLatin1String("viewer"))
        return QStringLiteral("The viewer role is read-only.");
    // Without v2, the tip offers the personal workspace "u_" followed by the user name.
    if (!v2)
        return QStringLiteral("Only an administrator can compact \"%1\". You can compact your "
                              "personal workspace \"u_%2\".")
            .arg(workspace, user);
    if (!project || project->isEmpty())
        return QStringLiteral("Only an administrator can compact \"%1\", outside any project.")
            .arg(workspace);
    return QStringLiteral("Compacting \"%1\" needs an administrator, or write "
                          "access to every "
                          "workspace of project \"%2\" (grant write on %2.*).")
        .arg(workspace, *project);
}

QString MaintenanceAccess::compressTip() const {
    return mayCompress() ? QStringLiteral("Re-encode the workspace")
                         : QStringLiteral("Only an administrator can change the compression");
}

} // namespace vesk
