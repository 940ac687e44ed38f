#pragma once

#include "command_reader.h"
#include "connection_state.h"
#include "shell_reply.h"

#include <string_view>

namespace devserver {

class ServerCore;

// The server's shell language (opcode 3): what a user types at its prompt.
// Each command's handler lives with its family in a shell_*.cpp file.
class Shell {
public:
    explicit Shell(ServerCore &core) : m_core(core) {}

    ShellReply run(ConnectionState &state, std::string_view command);

private:
    using Handler = void (Shell::*)(ConnectionState &, std::string_view, ShellReply &);

    // shell.cpp: the session itself.
    void help(ConnectionState &, std::string_view, ShellReply &);
    void whoami(ConnectionState &, std::string_view, ShellReply &);
    void stats(ConnectionState &, std::string_view, ShellReply &);
    void tls(ConnectionState &, std::string_view, ShellReply &);
    void login(ConnectionState &, std::string_view, ShellReply &);
    void subscribe(ConnectionState &, std::string_view, ShellReply &);
    void unsubscribe(ConnectionState &, std::string_view, ShellReply &);

    // shell_data.cpp: keys and values.
    void keys(ConnectionState &, std::string_view, ShellReply &);
    void get(ConnectionState &, std::string_view, ShellReply &);
    void put(ConnectionState &, std::string_view, ShellReply &);
    void del(ConnectionState &, std::string_view, ShellReply &);
    void count(ConnectionState &, std::string_view, ShellReply &);
    void change(ConnectionState &, std::string_view, ShellReply &);
    void index(ConnectionState &, std::string_view, ShellReply &);
    void getWhere(ConnectionState &, std::string_view, ShellReply &);

    // shell_workspaces.cpp: workspaces, projects and settings.
    void workspace(ConnectionState &, std::string_view, ShellReply &);
    void project(ConnectionState &, std::string_view, ShellReply &);
    void config(ConnectionState &, std::string_view, ShellReply &);

    // shell_accounts.cpp: accounts and grants.
    void createUser(ConnectionState &, std::string_view, ShellReply &);
    void dropUser(ConnectionState &, std::string_view, ShellReply &);
    void modifyUser(ConnectionState &, std::string_view, ShellReply &);
    void grant(ConnectionState &, std::string_view, ShellReply &);
    void revoke(ConnectionState &, std::string_view, ShellReply &);
    void audit(ConnectionState &, std::string_view, ShellReply &);

    // shell_maintenance.cpp: the workspace's file.
    void compact(ConnectionState &, std::string_view, ShellReply &);
    void check(ConnectionState &, std::string_view, ShellReply &);
    void compress(ConnectionState &, std::string_view, ShellReply &);

    // shell_debug.cpp: faults on demand, for tests.
    void debug(ConnectionState &, std::string_view, ShellReply &);

    ServerCore &m_core;
};

} // namespace devserver
