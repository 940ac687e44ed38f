/*
 * Builds the JSON answers for who-am-I, the workspace list, statistics and the account list from
 * the server core and one connection's state. Each report resolves the calling account first, then
 * reads the configuration and database, with access worked out per workspace. A replica never
 * reports write rights. The statistics report falls back to an empty placeholder workspace when
 * none is selected or readable, so its counts come out as zero.
 */
#include "reports.h"

#include "access_rules.h"
#include "server_clock.h"
#include "server_core.h"

namespace json = boost::json;

namespace devserver {

namespace {

// toStdString yields UTF-8.
json::string toJson(const QString &text) {
    return json::string(text.toStdString());
}

std::string storagePath(const Workspace &workspace) {
    // Every workspace reports the same fixed wording followed by its name.
    return "(in memory: the development server writes nothing to disk) " + workspace.name();
}

} // namespace

json::object whoamiReport(ServerCore &core, ConnectionState &state) {
    Account &account = core.caller(state);
    const ServerConfig &config = core.config();
    // A selected name the database does not resolve counts as no selection and gives Access::None.
    Workspace *workspace = state.workspace ? core.database().workspace(*state.workspace) : nullptr;
    const Access access = workspace ? accessTo(account, workspace->name(), config) : Access::None;
    json::object answer;
    answer["user"] = account.name;
    answer["role"] = roleName(account.role);
    if (state.workspace)
        answer["workspace"] = *state.workspace;
    else
        answer["workspace"] = nullptr;
    answer["access"] = accessName(access);
    // Write access still reports false on a replica.
    answer["can_write"] = access == Access::Write && !config.isReplica();
    // Servers before version 2 did not report it; clients then work it out themselves.
    if (config.hasProjects())
        answer["can_compact"] = workspace && !config.isReplica() &&
                                mayCompact(account, *workspace, core.database(), config);
    answer["replica"] = config.isReplica();
    answer["auth_required"] = config.authRequired;
    answer["version"] = toJson(config.version);
    answer["builtin"] = account.builtin;
    return answer;
}

json::object workspacesReport(ServerCore &core, ConnectionState &state) {
    Account &account = core.caller(state);
    const ServerConfig &config = core.config();
    json::array list;
    for (const auto &[name, workspace] : core.database().workspaces()) {
        const Access access = accessTo(account, name, config);
        // Workspaces the caller cannot read are left out entirely.
        if (access == Access::None)
            continue;
        json::object item;
        item["name"] = name;
        // A write grant shows as "read" on a replica, matching can_write in whoami.
        const bool writable = access == Access::Write && !config.isReplica();
        item["access"] = writable ? "write" : "read";
        const std::string project = workspace->project();
        // project is null both when projects are off and when this workspace has none.
        if (config.hasProjects() && !project.empty())
            item["project"] = project;
        else
            item["project"] = nullptr;
        item["keys"] = workspace->size();
        item["path"] = storagePath(*workspace);
        list.push_back(std::move(item));
    }
    json::object answer;
    answer["workspaces"] = std::move(list);
    if (state.workspace)
        answer["current"] = *state.workspace;
    else
        answer["current"] = nullptr;
    return answer;
}

json::object statsReport(ServerCore &core, ConnectionState &state) {
    Account &account = core.caller(state);
    const ServerConfig &config = core.config();
    Workspace *workspace = state.workspace ? core.database().workspace(*state.workspace) : nullptr;
    // A workspace the caller cannot access is hidden as if none were selected.
    if (workspace && accessTo(account, workspace->name(), config) == Access::None)
        workspace = nullptr;
    // A shared placeholder with no keys, so the counts below need no null checks; it is built
    // once, on first use.
    static const Workspace empty("");
    const Workspace &shown = workspace ? *workspace : empty;
    const StorageAccounting &storage = shown.storage();

    json::object answer;
    answer["version"] = toJson(config.version);
    // Whole seconds, truncated: 61,500 ms since start gives 61.
    answer["uptime_seconds"] = (nowMs() - config.startedMs) / 1000;
    if (workspace)
        answer["workspace"] = workspace->name();
    else
        answer["workspace"] = nullptr;
    answer["keys"] = shown.size();
    answer["ttl_keys"] = shown.expiringKeys();
    answer["indexes"] = shown.indexes().size();
    // File and live bytes are forced to 0 without a workspace, while the other storage fields are
    // read from the placeholder.
    answer["storage_bytes"] = workspace ? storage.fileBytes : 0;
    answer["live_bytes"] = workspace ? storage.liveBytes : 0;
    answer["fragmentation"] = storage.fragmentation();
    answer["memory_bytes"] = shown.memoryBytes();
    answer["raw_value_bytes"] = storage.rawValueBytes;
    answer["stored_value_bytes"] = storage.storedValueBytes;
    answer["compressed_records"] = storage.compressedRecords;
    answer["compression"] = compressionName(storage.compression);
    answer["checksum_errors"] = storage.checksumErrors();
    if (storage.lastCheck) {
        json::object check;
        // Milliseconds become seconds, as for uptime.
        check["at"] = storage.lastCheck->atMs / 1000;
        check["records"] = storage.lastCheck->records;
        check["errors"] = storage.lastCheck->errors;
        check["ms"] = storage.lastCheck->elapsedMs;
        answer["last_check"] = std::move(check);
    }
    if (storage.compactError)
        answer["compact_error"] = *storage.compactError;
    // A replica names its master and link state; a master reports its replicas instead.
    if (config.isReplica()) {
        answer["role"] = "replica";
        answer["master"] = toJson(config.replicaOf);
        answer["link_status"] = toJson(config.linkStatus);
    } else {
        answer["role"] = "master";
        answer["replicas"] = config.replicas;
    }
    answer["replication_lag"] = config.replicationLag;
    answer["startup_mode"] = toJson(config.startupMode);
    answer["startup_ms"] = config.startupMs;
    answer["clients"] = core.clientCount();
    answer["auth_required"] = config.authRequired;
    // An empty string rather than null when no workspace is shown, unlike the workspace member.
    answer["path"] = workspace ? storagePath(*workspace) : std::string();
    return answer;
}

json::object usersReport(ServerCore &core, ConnectionState &state) {
    // The administrator check comes before any account is read.
    core.administrator(state, "list accounts");
    json::array list;
    for (const auto &account : core.accounts().all()) {
        json::object item;
        item["name"] = account->name;
        item["role"] = roleName(account->role);
        // A creation time of zero or less is reported as null.
        if (account->createdSeconds > 0)
            item["created"] = account->createdSeconds;
        else
            item["created"] = nullptr;
        // home is omitted when empty, while default_workspace is always present and null when
        // unset.
        if (!account->home.empty())
            item["home"] = account->home;
        if (account->defaultWorkspace)
            item["default_workspace"] = *account->defaultWorkspace;
        else
            item["default_workspace"] = nullptr;
        json::object grants;
        // Each scope becomes a member name; a scope listed twice keeps its last access.
        for (const auto &grant : account->grants)
            grants[grant.scope] = accessName(grant.access);
        item["grants"] = std::move(grants);
        item["empty_password"] = !account->hasPassword();
        item["builtin"] = account->builtin;
        list.push_back(std::move(item));
    }
    json::object answer;
    answer["users"] = std::move(list);
    return answer;
}

} // namespace devserver
