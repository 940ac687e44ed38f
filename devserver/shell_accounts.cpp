/*
 * Account-management commands. Each parses its arguments, checks that the caller is an
 * administrator, and then, except audit, which only reads, refuses on a replica. It then edits
 * accounts in the AccountStore through references. An account's grants are a list of scope and
 * access pairs, at most one per exact scope text: grant adds or replaces, revoke removes or lowers
 * to read. Errors are thrown as RequestError and reported by Shell::run.
 */
#include "shell.h"

#include "access_rules.h"
#include "request_error.h"
#include "server_clock.h"
#include "server_core.h"
#include "text_format.h"

#include <algorithm>

namespace devserver {

namespace {

Role readRole(CommandReader &reader) {
    const Word word = reader.word();
    // Case-insensitive, but the error echoes the word as typed.
    const auto role = roleFromName(lowercase(word.text));
    if (!role)
        throw RequestError::error("unknown role \"" + word.text + "\" (admin, editor or viewer)");
    return *role;
}

Account &existingAccount(AccountStore &accounts, const std::string &name) {
    Account *account = accounts.find(name);
    if (!account)
        throw RequestError::error("no user named \"" + name + "\"");
    return *account;
}

// "all" or "workspace SCOPE", the target of grant and revoke.
std::string readScope(CommandReader &reader, const ServerConfig &config) {
    // "all" is stored as the scope "*"; which other scopes validScope allows depends on whether
    // the server has projects.
    if (reader.keyword("all"))
        return "*";
    reader.expectKeyword("workspace");
    const Word scope = reader.word();
    if (!validScope(scope.text, config.hasProjects()))
        throw RequestError::error(
            "\"" + scope.text + "\" is no workspace scope (" +
            (config.hasProjects() ? "a name, project.*, *.name or *.*)" : "a workspace name)"));
    return scope.text;
}

} // namespace

// Parsing finishes before the permission check, so a syntax error is reported even to
// non-administrators. Validation then runs in order: name form, duplicate, empty password. The
// role defaults to editor, and the creation time is stored in seconds.
void Shell::createUser(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments,
                         "create user NAME identified by PASSWORD role admin|editor|viewer");
    reader.expectKeyword("user");
    const Word name = reader.word();
    reader.expectKeyword("identified");
    reader.expectKeyword("by");
    const Word password = reader.word();
    Role role = Role::Editor;
    if (reader.keyword("role"))
        role = readRole(reader);
    reader.expectEnd();
    m_core.administrator(state, "manage accounts");
    m_core.refuseOnReplica();
    AccountStore &accounts = m_core.accounts();
    if (!AccountStore::validName(name.text))
        throw RequestError::error("a user name is 1 to 64 letters, digits, \"_\", \"-\" and \".\"");
    if (accounts.find(name.text))
        throw RequestError::error("the user \"" + name.text + "\" already exists");
    if (password.text.empty())
        throw RequestError::error("a password cannot be empty");
    Account &account = accounts.create(name.text, password.text, role, nowMs() / 1000);
    std::string text = "user \"" + name.text + "\" created (" + std::string(roleName(role)) + ")";
    // On version-1 servers a non-administrator gets a personal workspace, e.g. "alice" gets
    // "u_alice".
    if (m_core.config().personalWorkspaces() && role != Role::Admin) {
        account.home = "u_" + name.text;
        m_core.database().createWorkspace(account.home);
        text += ", personal workspace \"" + account.home + "\"";
    }
    reply.line(text);
}

void Shell::dropUser(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "drop user NAME");
    reader.expectKeyword("user");
    const Word name = reader.word();
    reader.expectEnd();
    Account &self = m_core.administrator(state, "manage accounts");
    m_core.refuseOnReplica();
    Account &account = existingAccount(m_core.accounts(), name.text);
    // The built-in account and the caller's own account are both refused.
    if (account.builtin)
        throw RequestError::error("the built-in account \"" + account.name +
                                  "\" cannot be dropped");
    if (&account == &self)
        throw RequestError::error("you cannot drop your own account");
    // Copied first because the account reference is no longer usable after drop.
    const std::string home = account.home;
    m_core.accounts().drop(name.text);
    reply.line("user \"" + name.text + "\" dropped" +
               (home.empty() ? "" : "; the workspace \"" + home + "\" and its data are kept"));
}

// Unlike the other commands, the permission check comes before the subcommand is read, so a
// non-administrator is denied even for bad syntax. Each call makes exactly one change.
void Shell::modifyUser(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "modify user NAME password PASSWORD | role ROLE | default "
                                    "workspace NAME|none");
    reader.expectKeyword("user");
    const Word name = reader.word();
    Account &self = m_core.administrator(state, "manage accounts");
    m_core.refuseOnReplica();
    Account &account = existingAccount(m_core.accounts(), name.text);
    if (reader.keyword("password")) {
        const Word password = reader.word();
        reader.expectEnd();
        if (password.text.empty())
            throw RequestError::error("a password cannot be empty");
        m_core.accounts().setPassword(account, password.text);
        reply.line("password of \"" + account.name + "\" changed");
    } else if (reader.keyword("role")) {
        const Role role = readRole(reader);
        reader.expectEnd();
        // Setting one's own current role again passes, since only a different role is refused.
        if (account.builtin && role != Role::Admin)
            throw RequestError::error("the built-in account \"" + account.name +
                                      "\" stays an administrator");
        if (&account == &self && role != account.role)
            throw RequestError::error("you cannot change your own role");
        account.role = role;
        reply.line("\"" + account.name + "\" is now " + std::string(roleName(role)));
    } else if (reader.keyword("default")) {
        reader.expectKeyword("workspace");
        const Word workspace = reader.word();
        reader.expectEnd();
        // "none" clears the default; any other name must be an existing workspace.
        if (workspace.is("none")) {
            account.defaultWorkspace.reset();
            reply.line("\"" + account.name + "\" has no default workspace");
            return;
        }
        if (!m_core.database().workspace(workspace.text))
            throw RequestError::error("no workspace named \"" + workspace.text + "\"");
        account.defaultWorkspace = workspace.text;
        reply.line("\"" + account.name + "\" now lands in \"" + workspace.text + "\"");
    } else {
        // Reached when none of password, role or default follows the name.
        reader.fail();
    }
}

// A scope containing '*' is stored without a check; a plain name must be an existing workspace. A
// grant on the same exact scope is overwritten, so "grant read" after "grant write" lowers access
// to read.
void Shell::grant(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "grant read|write on all|workspace SCOPE to NAME");
    const Word level = reader.word();
    if (!level.is("read") && !level.is("write"))
        reader.fail();
    reader.expectKeyword("on");
    const std::string scope = readScope(reader, m_core.config());
    reader.expectKeyword("to");
    const Word name = reader.word();
    reader.expectEnd();
    m_core.administrator(state, "manage accounts");
    m_core.refuseOnReplica();
    Account &account = existingAccount(m_core.accounts(), name.text);
    if (scope.find('*') == std::string::npos && !m_core.database().workspace(scope))
        throw RequestError::error("no workspace named \"" + scope + "\"");
    const Access access = level.is("write") ? Access::Write : Access::Read;
    auto found = std::find_if(account.grants.begin(), account.grants.end(),
                              [&](const Grant &grant) { return grant.scope == scope; });
    if (found != account.grants.end())
        found->access = access;
    else
        account.grants.push_back({scope, access});
    reply.line(std::string(accessName(access)) + " access on " + scope + " granted to \"" +
               account.name + "\"");
}

// Finds the grant by exact scope text, so "all" matches only a grant stored as "*", not one on a
// named workspace.
void Shell::revoke(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "revoke read|write on all|workspace SCOPE from NAME");
    const Word level = reader.word();
    if (!level.is("read") && !level.is("write"))
        reader.fail();
    reader.expectKeyword("on");
    const std::string scope = readScope(reader, m_core.config());
    reader.expectKeyword("from");
    const Word name = reader.word();
    reader.expectEnd();
    m_core.administrator(state, "manage accounts");
    m_core.refuseOnReplica();
    Account &account = existingAccount(m_core.accounts(), name.text);
    auto found = std::find_if(account.grants.begin(), account.grants.end(),
                              [&](const Grant &grant) { return grant.scope == scope; });
    if (found == account.grants.end())
        throw RequestError::error("\"" + account.name + "\" has no grant on " + scope);
    // Revoking read takes the access away; revoking write leaves reading.
    if (level.is("read")) {
        account.grants.erase(found);
        reply.line("access on " + scope + " revoked from \"" + account.name + "\"");
    } else {
        found->access = Access::Read;
        reply.line("\"" + account.name + "\" now only reads " + scope);
    }
}

// Prints one line per failure in the order failures() keeps them, e.g. [time] user "bob" from
// ADDRESS: wrong password.
void Shell::audit(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "audit failed-logins");
    reader.expectKeyword("failed-logins");
    reader.expectEnd();
    m_core.administrator(state, "read the audit log");
    const auto &failures = m_core.accounts().failures();
    for (const auto &failure : failures) {
        // Appended piece by piece: a literal + a temporary string makes
        // GCC 12 warn, wrongly, of overlapping copies in Release builds.
        std::string line = "[";
        line.append(formatTimestamp(failure.atMs)).append("] user \"").append(failure.user);
        line.append("\" from ").append(failure.address.toStdString()).append(": ");
        line.append(failure.reason);
        reply.line(line);
    }
    if (failures.empty())
        reply.line("no failed login recorded");
}

} // namespace devserver
