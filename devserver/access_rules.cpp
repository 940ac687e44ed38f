/*
 * Decides which workspace names and grant scopes are well formed, and what an account may do in a
 * workspace. accessTo starts from the personal workspace, raises access to the best grant that
 * covers the workspace and caps viewers at reading. mayCompact and landingWorkspace build on it;
 * mayCompact asks it about every workspace of a project.
 */
#include "access_rules.h"

#include <algorithm>

namespace devserver {

bool validPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Only the first dot splits, so "a.b.c" gives project "a" and name "b.c", and that name fails
// validPlainName because of its dot.
bool validWorkspaceName(std::string_view name, bool projects) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return validPlainName(name);
    return projects && validPlainName(name.substr(0, dot)) && validPlainName(name.substr(dot + 1));
}

bool validScope(std::string_view scope, bool projects) {
    if (scope == "*")
        return true;
    if (!projects)
        return validPlainName(scope);
    if (scope == "*.*")
        return true;
    const auto dot = scope.find('.');
    if (dot == std::string_view::npos)
        return validPlainName(scope);
    const auto project = scope.substr(0, dot);
    const auto name = scope.substr(dot + 1);
    return (project == "*" || validPlainName(project)) && (name == "*" || validPlainName(name));
}

bool scopeCovers(std::string_view scope, std::string_view workspace) {
    if (scope == "*" || scope == "*.*")
        return true;
    // For "proj.*" the prefix kept is "proj.", and the workspace must be longer than it, so
    // "proj.x" is covered and "proj." alone is not.
    if (scope.size() > 2 && scope.substr(scope.size() - 2) == ".*") {
        const auto project = scope.substr(0, scope.size() - 1); // keeps the dot
        return workspace.size() > project.size() && workspace.substr(0, project.size()) == project;
    }
    // For "*.x" the suffix ".x" must end the workspace with something before it, so "p.x" is
    // covered and ".x" is not.
    if (scope.size() > 2 && scope.substr(0, 2) == "*.") {
        const auto name = scope.substr(1); // keeps the dot
        return workspace.size() > name.size() &&
               workspace.substr(workspace.size() - name.size()) == name;
    }
    return scope == workspace;
}

Access accessTo(const Account &account, std::string_view workspace, const ServerConfig &config) {
    if (account.role == Role::Admin)
        return Access::Write;
    // Access orders None < Read < Write, so the loop keeps the highest covering grant: a Read
    // grant listed after a Write one still leaves Write.
    Access access = Access::None;
    if (config.personalWorkspaces() && !account.home.empty() && account.home == workspace)
        access = Access::Write;
    for (const auto &grant : account.grants) {
        if (scopeCovers(grant.scope, workspace))
            access = std::max(access, grant.access);
    }
    // The cap comes after the grants and the personal workspace, so a viewer holding a write grant
    // still gets only Read.
    if (account.role == Role::Viewer)
        access = std::min(access, Access::Read);
    return access;
}

bool mayCompact(const Account &account, const Workspace &workspace, const Database &database,
                const ServerConfig &config) {
    if (account.role == Role::Admin)
        return true;
    if (account.role == Role::Viewer)
        return false;
    if (config.personalWorkspaces())
        return !account.home.empty() && workspace.name() == account.home;
    const std::string project = workspace.project();
    if (project.empty())
        return false;
    // Every workspace sharing the project must be writable for the account; a single one it can
    // only read refuses compaction.
    for (const auto &[name, other] : database.workspaces()) {
        if (other->project() == project && accessTo(account, name, config) != Access::Write)
            return false;
    }
    return true;
}

std::optional<std::string> landingWorkspace(const Account &account, Database &database,
                                            const ServerConfig &config) {
    // A default workspace counts only when it exists and the account can at least read it;
    // otherwise the later rules decide.
    if (account.defaultWorkspace && database.workspace(*account.defaultWorkspace) &&
        accessTo(account, *account.defaultWorkspace, config) != Access::None)
        return account.defaultWorkspace;
    if (account.role == Role::Admin)
        return std::string("default");
    if (config.personalWorkspaces() && !account.home.empty() && database.workspace(account.home))
        return account.home;
    return std::nullopt;
}

} // namespace devserver
