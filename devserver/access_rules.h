#pragma once

#include "accounts.h"
#include "database.h"
#include "server_config.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Whether a grant scope covers a workspace name.
bool scopeCovers(std::string_view scope, std::string_view workspace);

// Is a scope well formed for the server: a workspace name, or on servers
// with projects one of "*.*", "project.*" and "*.name"; "*" everywhere.
bool validScope(std::string_view scope, bool projects);

// Workspace names: letters, digits, _ and -; with projects also "project.name".
bool validWorkspaceName(std::string_view name, bool projects);
bool validPlainName(std::string_view name);

// What an account may do in a workspace. Administrators write everywhere;
// others write in their personal workspace and where a grant says so, and a
// viewer never writes.
Access accessTo(const Account &account, std::string_view workspace, const ServerConfig &config);

// Whether the account may compact a workspace: administrators always; on
// servers with projects an editor who may write in every workspace of the
// workspace's project; on older servers an editor in its personal workspace.
bool mayCompact(const Account &account, const Workspace &workspace, const Database &database,
                const ServerConfig &config);

// Where an account lands at login: its default workspace when it can reach
// it, "default" for administrators, the personal workspace on servers that
// give one, otherwise nowhere.
std::optional<std::string> landingWorkspace(const Account &account, Database &database,
                                            const ServerConfig &config);

} // namespace devserver
