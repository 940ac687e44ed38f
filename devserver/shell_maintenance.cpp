/*
 * Runs the maintenance commands on the current workspace: compact reclaims file space, check
 * verifies record checksums and names damaged keys, and compress switches how values are stored
 * and reports the savings. compact and compress change storage and run permission checks first,
 * while check needs only read access. Sizes and times are formatted for display by the text_format
 * helpers.
 */
#include "shell.h"

#include "access_rules.h"
#include "request_error.h"
#include "server_clock.h"
#include "server_core.h"
#include "text_format.h"

namespace devserver {

namespace {

// Why an account may not compact a workspace, in the words the user needs.
std::string compactRefusal(const Account &account, const Workspace &workspace,
                           const ServerConfig &config) {
    // The first matching reason wins: a viewer, then personal-workspace mode, then a workspace
    // outside any project, then a project workspace.
    if (account.role == Role::Viewer)
        return "the viewer role is read-only";
    if (config.personalWorkspaces())
        return "only an administrator can compact \"" + workspace.name() +
               "\"; you can compact your personal workspace \"u_" + account.name + "\"";
    const std::string project = workspace.project();
    if (project.empty())
        return "only an administrator can compact \"" + workspace.name() +
               "\", outside any project";
    // For a workspace of project shop, the message points to grant write on shop.*.
    return "compacting \"" + workspace.name() +
           "\" needs an administrator, or write access to every workspace of project \"" + project +
           "\" (grant write on " + project + ".*)";
}

} // namespace

void Shell::compact(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader(arguments, "compact").expectEnd();
    Account &account = m_core.caller(state);
    // Only read access is requested; refuseOnReplica stops the command on a replica, and
    // mayCompact decides the rest.
    Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    m_core.refuseOnReplica();
    if (!mayCompact(account, workspace, m_core.database(), m_core.config()))
        throw RequestError::denied(compactRefusal(account, workspace, m_core.config()));
    // Read before compact, which changes fileBytes, so both sizes can be reported.
    const qint64 before = workspace.storage().fileBytes;
    const qint64 reclaimed = workspace.compact();
    // Nothing reclaimed reports the unchanged size instead of a before-and-after line.
    if (reclaimed <= 0) {
        reply.line("\"" + workspace.name() + "\" is already compact (" + formatBytes(before) + ")");
        return;
    }
    reply.line("compacted \"" + workspace.name() + "\": " + formatBytes(reclaimed) +
               " reclaimed, the file went from " + formatBytes(before) + " to " +
               formatBytes(workspace.storage().fileBytes));
}

void Shell::check(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader(arguments, "check").expectEnd();
    Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    // The check is given the current time in milliseconds.
    const IntegrityCheck result = workspace.check(nowMs());
    std::string summary = "checked " + std::to_string(result.records) + " records of \"" +
                          workspace.name() + "\" in " + formatMilliseconds(result.elapsedMs) + ": ";
    if (result.errors == 0) {
        reply.line(summary + "no damaged record");
        return;
    }
    reply.line(summary + std::to_string(result.errors) + " damaged");
    // Every entry is walked again so that each damaged key is named after the count.
    for (const auto &[key, entry] : workspace.entries()) {
        if (entry.damaged())
            reply.line("  checksum mismatch: " + key + " (write it again to repair it)");
    }
    // Damaged records that no key uses are counted separately, since no key can be written again
    // to repair them.
    if (const qint64 garbage = workspace.storage().damagedGarbage; garbage > 0)
        reply.line("  " + std::to_string(garbage) +
                   " damaged old record(s) that no key uses: the next compaction removes them");
}

void Shell::compress(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "compress lz4|zlib|none");
    const Word name = reader.word();
    reader.expectEnd();
    // The name is lowercased, so LZ4 and lz4 both work.
    const auto compression = compressionFromName(lowercase(name.text));
    if (!compression)
        reader.fail();
    // The administrator check comes after the name is validated, so an unknown name fails with
    // usage first.
    m_core.administrator(state, "change the compression");
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    workspace.recompress(*compression);
    const StorageAccounting &storage = workspace.storage();
    std::string text = "\"" + workspace.name() + "\" now stores its values with " +
                       std::string(compressionName(*compression)) + ": " +
                       formatBytes(storage.storedValueBytes) + " for " +
                       formatBytes(storage.rawValueBytes) + " of values";
    // Savings are shown only for a real compression with raw bytes above 0, which also avoids
    // dividing by 0: 300 stored for 1000 raw passes 0.7 to formatPercent.
    if (*compression != Compression::None && storage.rawValueBytes > 0)
        text += " (" +
                formatPercent(1 - static_cast<double>(storage.storedValueBytes) /
                                      static_cast<double>(storage.rawValueBytes)) +
                " saved, " + std::to_string(storage.compressedRecords) + " values compressed)";
    reply.line(text);
}

} // namespace devserver
