/*
 * Runs the workspace, project and config commands. workspace lists the workspaces the caller can
 * reach, switches the connection's current workspace by storing its name in ConnectionState, or
 * creates one; project lists or creates the projects whose names prefix workspace names; config
 * reads or sets whether new connections must authenticate. Listing and switching go through
 * accessTo for the calling account, while creating and setting need an administrator, and creating
 * also refuses on a replica.
 */
#include "shell.h"

#include "access_rules.h"
#include "request_error.h"
#include "server_core.h"

namespace devserver {

void Shell::workspace(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments,
                         "workspace list, workspace switch NAME or workspace create NAME");
    Account &account = m_core.caller(state);
    const ServerConfig &config = m_core.config();
    Database &database = m_core.database();
    const auto action = reader.optionalWord();
    // No action at all is taken as list.
    if (!action || action->is("list")) {
        reader.expectEnd();
        bool any = false;
        for (const auto &[name, workspace] : database.workspaces()) {
            // Workspaces the account cannot reach are skipped rather than shown as inaccessible.
            const Access access = accessTo(account, name, config);
            if (access == Access::None)
                continue;
            any = true;
            std::string line = name + " (" + std::string(accessName(access));
            if (state.workspace && *state.workspace == name)
                line += ", current";
            reply.line(line + ")");
        }
        if (!any)
            reply.line("(no workspace: an administrator gives access with grant)");
        return;
    }
    if (action->is("switch")) {
        const Word name = reader.word();
        reader.expectEnd();
        // Existence is checked before access, so an unknown name gets the no-such-workspace
        // message.
        if (!database.workspace(name.text))
            throw RequestError::error("no workspace named \"" + name.text + "\"");
        if (accessTo(account, name.text, config) == Access::None)
            throw RequestError::denied("you have no access to the workspace \"" + name.text + "\"");
        // Switching only stores the name in the connection state.
        state.workspace = name.text;
        reply.line("now in the workspace \"" + name.text + "\"");
        return;
    }
    if (action->is("create")) {
        const Word name = reader.word();
        reader.expectEnd();
        m_core.administrator(state, "create workspaces");
        m_core.refuseOnReplica();
        // Whether a project prefix is accepted depends on hasProjects, and the error message
        // changes to match.
        if (!validWorkspaceName(name.text, config.hasProjects()))
            throw RequestError::error(
                config.hasProjects()
                    ? "a workspace is named with letters, digits, _ and -, or project.name"
                    : "a workspace is named with letters, digits, _ and -");
        // A dotted name such as shop.orders requires the project shop to exist already.
        const auto dot = name.text.find('.');
        if (dot != std::string::npos && !database.hasProject(name.text.substr(0, dot)))
            throw RequestError::error("there is no project \"" + name.text.substr(0, dot) +
                                      "\": create it first with project create " +
                                      name.text.substr(0, dot));
        if (database.workspace(name.text))
            throw RequestError::error("the workspace \"" + name.text + "\" already exists");
        database.createWorkspace(name.text);
        reply.line("workspace \"" + name.text + "\" created");
        return;
    }
    reader.fail();
}

void Shell::project(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "project create NAME or project list");
    m_core.caller(state);
    // Checked before the action is read, so every project command fails the same way on a server
    // without projects.
    if (!m_core.config().hasProjects())
        throw RequestError::error("projects need VazaRI 2 or later");
    Database &database = m_core.database();
    const Word action = reader.word();
    if (action.is("list")) {
        reader.expectEnd();
        for (const auto &name : database.projects())
            reply.line(name);
        if (database.projects().empty())
            reply.line("(no project)");
        return;
    }
    if (!action.is("create"))
        reader.fail();
    const Word name = reader.word();
    reader.expectEnd();
    m_core.administrator(state, "create projects");
    m_core.refuseOnReplica();
    if (!validPlainName(name.text))
        throw RequestError::error("a project is named with letters, digits, _ and -");
    if (database.hasProject(name.text))
        throw RequestError::error("the project \"" + name.text + "\" already exists");
    database.createProject(name.text);
    reply.line("project \"" + name.text + "\" created; its workspaces are named " + name.text +
               ".NAME");
}

void Shell::config(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments,
                         "config set auth_required true|false, or config get auth_required");
    const Word action = reader.word();
    // The setting is checked before the action, so config foo x reports the unknown setting.
    const Word setting = reader.word();
    if (!setting.is("auth_required"))
        throw RequestError::error("unknown setting \"" + setting.text + "\" (auth_required)");
    if (action.is("get")) {
        reader.expectEnd();
        // Reading the setting needs only a resolved caller, not an administrator.
        m_core.caller(state);
        reply.line(std::string("auth_required = ") +
                   (m_core.config().authRequired ? "true" : "false"));
        return;
    }
    if (!action.is("set"))
        reader.fail();
    const Word value = reader.word();
    reader.expectEnd();
    if (!value.is("true") && !value.is("false"))
        reader.fail();
    // The administrator check comes after the value is validated, so config set auth_required
    // maybe fails with usage first.
    m_core.administrator(state, "change the configuration");
    m_core.config().authRequired = value.is("true");
    reply.line(m_core.config().authRequired
                   ? "auth_required = true: every new connection must sign in"
                   : "auth_required = false: connections from this machine need no password");
}

} // namespace devserver
