/*
 * Runs the debug command, which puts the server into states that tests need: damaged-record
 * counts, fragmentation, replication lag, link status, compaction errors, pushed notifications and
 * floods, silenced or dropped connections, and bulk-filled keys. It is refused unless debug
 * commands are on in the config, and it resolves the caller before any action. Most actions change
 * the shared ServerConfig or the current workspace directly; stop-answering without new and drop
 * only set ConnectionState::after, recording what the connection does next, and add no reply line.
 */
#include "shell.h"

#include "json_text.h"
#include "request_error.h"
#include "server_clock.h"
#include "server_core.h"
#include "typed_value.h"

#include <boost/json/value.hpp>

#include <cstdio>

namespace json = boost::json;

namespace devserver {

namespace {

// Shown by reader.fail for an unknown action or malformed arguments.
constexpr std::string_view kDebugUsage =
    "debug checksum-errors N | fragmentation F | replication-lag N | link up|down | "
    "compact-error TEXT|clear | notify TEXT | flood COUNT PER_SECOND TEXT | stop-answering [new] "
    "| answer-new | drop | fill COUNT PREFIX";

// Reads an integer from 0 to maximum inclusive: with a maximum of 1000 it takes 1000 but refuses
// 1001, -1 and 1.5, naming the bound in the error.
qint64 wholeNumber(CommandReader &reader, qint64 maximum) {
    const Word word = reader.word();
    const auto number = parseNumber(word.text);
    if (!number || !number->is_int64() || number->get_int64() < 0 || number->get_int64() > maximum)
        throw RequestError::error("\"" + word.text + "\" is not a whole number from 0 to " +
                                  std::to_string(maximum));
    return number->get_int64();
}

} // namespace

void Shell::debug(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    // Checked before the caller is resolved, so a server without debug commands says so first.
    if (!m_core.config().debugCommands)
        throw RequestError::error("debug commands are off: start the server with --debug-commands");
    // The returned account is not used here.
    m_core.caller(state);
    CommandReader reader(arguments, std::string(kDebugUsage));
    const Word action = reader.word();
    ServerConfig &config = m_core.config();

    if (action.is("checksum-errors")) {
        const qint64 count = wholeNumber(reader, 1000000);
        reader.expectEnd();
        // Read access is enough, even though the workspace's damage counter is changed.
        Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        workspace.setDamagedRecords(count);
        reply.line(std::to_string(count) + " damaged record(s) in \"" + workspace.name() + "\"");
    } else if (action.is("fragmentation")) {
        const Word word = reader.word();
        reader.expectEnd();
        const auto number = parseNumber(word.text);
        // Any number of 0 or more is accepted, including values above 1 and fractions.
        if (!number || number->to_number<double>() < 0)
            throw RequestError::error("fragmentation is a fraction, 0 or more (0.3 is 30 %)");
        Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        workspace.setFragmentation(number->to_number<double>());
        reply.line("fragmentation of \"" + workspace.name() + "\" is now " + word.text +
                   " until the next write");
    } else if (action.is("replication-lag")) {
        config.replicationLag = wholeNumber(reader, INT64_MAX / 2);
        reader.expectEnd();
        // On a server that is not a replica and has no replicas, replicas is raised to 1 together
        // with the lag.
        if (!config.isReplica() && config.replicas == 0)
            config.replicas = 1;
        reply.line("replication lag is now " + std::to_string(config.replicationLag) +
                   " operations");
    } else if (action.is("link")) {
        const Word status = reader.word();
        reader.expectEnd();
        if (!status.is("up") && !status.is("down"))
            reader.fail();
        config.linkStatus = status.is("up") ? QStringLiteral("connected")
                                            : QStringLiteral("down (connection refused)");
        reply.line("link_status: " + config.linkStatus.toStdString());
    } else if (action.is("compact-error")) {
        Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        const std::string text(reader.rest());
        // Both an empty text and the word clear reset the stored error.
        if (text.empty() || text == "clear") {
            workspace.storage().compactError.reset();
            reply.line("no compaction error");
        } else {
            workspace.storage().compactError = text;
            reply.line("the last automatic compaction of \"" + workspace.name() +
                       "\" failed: " + text);
        }
    } else if (action.is("notify")) {
        const std::string text(reader.rest());
        if (text.empty())
            reader.fail();
        Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        m_core.pushToWorkspace(workspace.name(), text);
        reply.line("pushed");
    } else if (action.is("flood")) {
        const qint64 count = wholeNumber(reader, 100000000);
        const qint64 perSecond = wholeNumber(reader, 10000000);
        const std::string text(reader.rest());
        // perSecond 0 is refused along with empty text, while a count of 0 is accepted.
        if (text.empty() || perSecond == 0)
            reader.fail();
        Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        m_core.startFlood(workspace.name(), count, perSecond, text);
        reply.line("pushing " + std::to_string(count) + " notifications, " +
                   std::to_string(perSecond) + " a second");
    } else if (action.is("stop-answering")) {
        // With new, the setting goes into the shared config and affects connections accepted
        // later; without it, only this connection is marked.
        if (reader.keyword("new")) {
            reader.expectEnd();
            config.silenceNewConnections = true;
            reply.line("connections accepted from now on will not answer, not even hello");
        } else {
            reader.expectEnd();
            state.after = ConnectionState::After::StopAnswering;
        }
    } else if (action.is("answer-new")) {
        reader.expectEnd();
        config.silenceNewConnections = false;
        reply.line("new connections answer again");
    } else if (action.is("drop")) {
        reader.expectEnd();
        state.after = ConnectionState::After::Drop;
    } else if (action.is("fill")) {
        const qint64 count = wholeNumber(reader, 10000000);
        const Word prefix = reader.word();
        reader.expectEnd();
        // Unlike the actions above, fill asks for write access.
        Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
        // Written straight into the workspace: a change notification per key
        // would be pointless for millions of test keys.
        const qint64 now = nowMs();
        // Keys are the prefix plus i padded to seven digits, so fill 3 k writes k0000000, k0000001
        // and k0000002 with the values "value 0000000" and so on; the cap of 10000000 keeps i at
        // seven digits at most.
        for (qint64 i = 0; i < count; ++i) {
            char number[24];
            std::snprintf(number, sizeof number, "%07lld", static_cast<long long>(i));
            workspace.store(prefix.text + number, Kind::String,
                            json::value("value " + std::string(number)), now, 0);
        }
        reply.line(std::to_string(count) + " keys written under " + prefix.text);
    } else {
        reader.fail();
    }
}

} // namespace devserver
