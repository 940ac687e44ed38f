/*
 * Runs the shell's data commands: listing keys, reading one key or the documents a where clause
 * matches, counting matches, writing, deleting and renaming keys, and managing value indexes. Each
 * command parses its arguments with a CommandReader and refuses extra words before it touches
 * data. It then asks the core for the current workspace with read or write access and writes its
 * output to the ShellReply one line at a time. Reads go to the workspace or the query engine,
 * while writes, removals and renames go through the core's database. The where-clause helpers at
 * the top are shared by get and count.
 */
#include "shell.h"

#include "json_text.h"
#include "query_engine.h"
#include "request_error.h"
#include "request_members.h"
#include "server_clock.h"
#include "server_core.h"

#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

// Cap on the keys that keys lists when no limit is given; the total is still counted, so the reply
// can say how many were left out.
constexpr size_t kDefaultKeysLimit = 100;
// Cap on the rows that get where prints without a limit; count passes 0 instead and uses only the
// matched total.
constexpr size_t kDefaultWhereLimit = 100;

// Reads the next word as a whole number of 0 or more: 0 and 25 pass, while -1, 2.5 and words that
// are not numbers are refused.
size_t readLimit(CommandReader &reader) {
    const Word word = reader.word();
    const auto number = parseNumber(word.text);
    if (!number || !number->is_int64() || number->get_int64() < 0)
        throw RequestError::error("the limit is a whole number, 0 or more");
    return static_cast<size_t>(number->get_int64());
}

// One parsed where condition; limit stays empty when the text ends in no valid limit, and each
// caller picks its own default.
struct WhereClause {
    Target target;
    Comparison comparison = Comparison::Equal;
    json::value value;
    std::optional<size_t> limit;
};

// A value after a comparison: text between quotes (taken as it is, as the
// client's quoting writes it), a JSON value, or else a bare word as text.
json::value whereValue(std::string_view text) {
    // Quotes are stripped only when the first and last characters match: 'admin' gives admin, but
    // a value opened with one kind of quote and closed with the other falls through to JSON
    // parsing and then to a bare word.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return json::value(json::string_view(text.data() + 1, text.size() - 2));
    // JSON is tried before the bare-word fallback, so 42, true and null keep their types, while
    // admin, which is not JSON, stays text.
    std::string error;
    if (auto parsed = parseJson(text, error))
        return *parsed;
    // Checked only after parsing fails, so an empty value is refused with a clear message and
    // never becomes an empty text value.
    if (text.empty())
        throw RequestError::error("give a value after the comparison");
    return json::value(json::string_view(text.data(), text.size()));
}

// "where TARGET OP VALUE [limit N]"; the comparison may touch its neighbours.
WhereClause whereClause(std::string_view arguments, bool allowLimit, const std::string &usage) {
    CommandReader reader(arguments, usage);
    reader.expectKeyword("where");
    std::string_view rest = reader.rest();
    WhereClause clause;
    if (allowLimit) {
        // rfind takes the last "limit", so in name = "limit" limit 5 only the trailing clause is
        // cut and the value keeps its own word.
        const size_t at = rest.rfind("limit");
        // The word must follow a space, so a target or value ending in ...limit, such as nolimit,
        // is not split there.
        if (at != std::string_view::npos && at > 0 && isSpace(rest[at - 1])) {
            CommandReader tail(rest.substr(at + 5), usage);
            if (!tail.atEnd()) {
                const Word word = tail.word();
                const auto number = parseNumber(word.text);
                // Only a whole number of 0 or more that ends the text counts as a limit; otherwise
                // no error is raised and the words stay in the value, so role = limit compares
                // with the text limit and a = 1 limit x compares with the text "1 limit x".
                if (number && number->is_int64() && number->get_int64() >= 0 && tail.atEnd()) {
                    clause.limit = static_cast<size_t>(number->get_int64());
                    // Cutting the limit off here keeps it out of the value that is parsed below.
                    rest = rest.substr(0, at);
                }
            }
        }
    }
    // The first comparison character splits target from value, so the target cannot contain =, !,
    // < or >, while the value may: in a = b=c the value is b=c.
    const size_t op = rest.find_first_of("=!<>");
    if (op == std::string_view::npos)
        throw RequestError::error("usage: " + usage);
    size_t opEnd = op;
    // The whole run of these characters forms the operator: in a>=5 it is >=, and in a=-5 it is
    // only =, since - is not in the set.
    while (opEnd < rest.size() &&
           std::string_view("=!<>").find(rest[opEnd]) != std::string_view::npos)
        ++opEnd;
    const auto comparison = comparisonFromText(rest.substr(op, opEnd - op));
    if (!comparison)
        throw RequestError::error("unknown comparison \"" +
                                  std::string(rest.substr(op, opEnd - op)) +
                                  "\" (=, !=, >, >=, <, <=)");
    clause.comparison = *comparison;
    clause.target = parseTarget(rest.substr(0, op));
    std::string_view value = rest.substr(opEnd);
    // Spaces are trimmed from both ends before whereValue, so quotes are seen at the ends and a
    // value of only spaces reaches the empty-value error.
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back()))
        value.remove_suffix(1);
    clause.value = whereValue(value);
    return clause;
}

// Turns seconds into an absolute expiry time in milliseconds: 0 returns 0, 1.5 gives now + 1500,
// and 0.0004 gives now + 1, because the max keeps any positive ttl at 1 ms or more instead of
// letting it round to 0.
std::optional<qint64> readTtl(CommandReader &reader) {
    const Word word = reader.word();
    const auto number = parseNumber(word.text);
    if (!number || number->to_number<double>() < 0)
        throw RequestError::error("ttl is a number of seconds, 0 or more");
    const double seconds = number->to_number<double>();
    return seconds == 0 ? 0 : nowMs() + std::max<qint64>(1, std::llround(seconds * 1000));
}

} // namespace

// Accepts keys limit N, with the default * pattern, and keys PATTERN [limit N]; the first word is
// tried as the limit keyword, so keys limit alone fails while reading the number.
void Shell::keys(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "keys [PATTERN] [limit N]");
    std::string pattern = "*";
    size_t limit = kDefaultKeysLimit;
    if (!reader.keyword("limit")) {
        if (auto word = reader.optionalWord()) {
            pattern = word->text;
            if (reader.keyword("limit"))
                limit = readLimit(reader);
        }
    } else {
        limit = readLimit(reader);
    }
    reader.expectEnd();
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    // scanKeys returns at most limit keys along with the total number matched, and the two are
    // compared below to report truncation: limit 0 with 7 matches prints (0 of 7 keys shown).
    const ScanResult result = scanKeys(workspace, pattern, limit);
    for (const EntryRef entry : result.keys)
        reply.line(entry->first);
    if (result.total == 0)
        reply.line("(no key matches " + pattern + ")");
    else if (result.total > result.keys.size())
        // Not a literal first: a literal + a temporary string makes GCC 12
        // warn, wrongly, of overlapping copies in Release builds.
        reply.line(std::string("(") + std::to_string(result.keys.size()) + " of " +
                   std::to_string(result.total) + " keys shown)");
}

void Shell::get(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "get KEY, or get where TARGET OP VALUE [limit N]");
    const Word first = reader.word();
    // The first word decides the form; getWhere is handed the whole argument text because
    // whereClause expects to read the where keyword itself.
    if (first.is("where")) {
        getWhere(state, arguments, reply);
        return;
    }
    // A key alone: any further word is refused here.
    reader.expectEnd();
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const Entry *entry = workspace.find(first.text);
    if (!entry)
        throw RequestError::error("no such key \"" + first.text + "\"");
    reply.line(prettyJson(entry->value));
}

void Shell::getWhere(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    const WhereClause clause = whereClause(
        arguments, true,
        "get where TARGET OP VALUE [limit N], e.g. get where user:*.role = \"admin\" limit 10");
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    // Without a limit at most kDefaultWhereLimit rows come back, while matched counts every
    // document, giving e.g. (100 of 250 documents shown).
    const QueryResult result = runQuery(workspace, clause.target, clause.comparison, clause.value,
                                        clause.limit.value_or(kDefaultWhereLimit));
    for (const EntryRef entry : result.rows)
        reply.line(entry->first + " " + compactJson(entry->second.value));
    if (result.matched == 0)
        reply.line("(no document matches)");
    else if (result.matched > result.rows.size())
        // Not a literal first, as in keys above.
        reply.line(std::string("(") + std::to_string(result.rows.size()) + " of " +
                   std::to_string(result.matched) + " documents shown)");
}

void Shell::count(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    // allowLimit is false, so a trailing limit N is not split off and stays in the value: count
    // where a = 1 limit 5 compares with the text "1 limit 5".
    const WhereClause clause = whereClause(
        arguments, false, "count where TARGET OP VALUE, e.g. count where user:*.role = \"admin\"");
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    // 0 is passed as the row limit; only the matched count is printed.
    const QueryResult result =
        runQuery(workspace, clause.target, clause.comparison, clause.value, 0);
    reply.line(std::to_string(result.matched));
}

void Shell::put(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "put KEY VALUE [as TYPE] [ttl SECONDS]");
    const Word key = reader.word();
    // The key name is checked before the value is parsed, so a bad name fails first.
    checkKeyName(key.text);
    const std::string_view rest = reader.rest();
    if (rest.empty())
        reader.fail();
    size_t consumed = 0;
    std::string error;
    // parseJsonPrefix reads one JSON value from the start and reports in consumed how many
    // characters it used, leaving the options after it, as in put k {"a":1} ttl 60, to the loop
    // below.
    auto sent = parseJsonPrefix(rest, consumed, error);
    if (!sent)
        throw RequestError::error("the value is JSON: text between double quotes, a number, true, "
                                  "false, null, [...] or {...} (" +
                                  error + ")");
    CommandReader options(rest.substr(consumed), reader.usage());
    std::optional<Kind> kind;
    std::optional<qint64> expiresAt;
    // Options may come in any order and may repeat; a later as or ttl replaces an earlier one.
    while (!options.atEnd()) {
        if (options.keyword("as")) {
            const Word name = options.word();
            kind = kindFromName(name.text);
            if (!kind)
                throw RequestError::error("unknown type \"" + name.text + "\"");
            // A kind that needs version 2 is refused when the configured major version is below 2.
            if (kindNeedsVersion2(*kind) && m_core.config().majorVersion < 2)
                throw RequestError::error("the type " + name.text + " needs VazaRI 2 or later");
        } else if (options.keyword("ttl")) {
            expiresAt = readTtl(options);
        } else {
            options.fail();
        }
    }
    // Write access is requested only after every option has parsed, so a malformed command reports
    // its usage error before any access error.
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    // Without as, the kind is inferred from the JSON value, and the value is passed through
    // normalizeValue for whichever kind was chosen.
    const Kind chosen = kind.value_or(inferKind(*sent));
    json::value value = normalizeValue(chosen, *sent);
    m_core.database().put(workspace, key.text, chosen, std::move(value), expiresAt);
    reply.line("OK");
}

void Shell::del(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "del KEY...");
    // At least one key is required, so the first word is read as mandatory.
    std::vector<Word> keys{reader.word()};
    while (auto next = reader.optionalWord())
        keys.push_back(*next);
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    size_t deleted = 0;
    // A missing key adds an error line and the remaining keys are still removed: del a b with only
    // a present removes a, reports b, and then prints deleted 1 keys.
    for (const Word &key : keys) {
        if (m_core.database().remove(workspace, key.text))
            ++deleted;
        else
            reply.error("Error: no such key \"" + key.text + "\"");
    }
    // When nothing was deleted, only the error lines remain; a single deleted key prints OK.
    if (deleted > 0)
        reply.line(keys.size() == 1 ? "OK" : "deleted " + std::to_string(deleted) + " keys");
}

void Shell::change(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "change `KEY` to `NEW NAME`");
    const Word from = reader.word();
    reader.expectKeyword("to");
    const Word to = reader.word();
    reader.expectEnd();
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    // Only the new name is checked against the naming rules, so an existing key whose name would
    // not pass them can still be renamed.
    checkKeyName(to.text);
    if (!workspace.find(from.text))
        throw RequestError::error("no such key \"" + from.text + "\"");
    // The same-name test comes after the existence test, so a missing key reports no such key even
    // when both names match.
    if (from.text == to.text)
        throw RequestError::error("the new name is the same as the old one");
    if (workspace.find(to.text))
        throw RequestError::error("the key \"" + to.text + "\" already exists");
    m_core.database().rename(workspace, from.text, to.text);
    reply.line("renamed " + from.text + " to " + to.text);
}

void Shell::index(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "index create TARGET, index drop TARGET or index list");
    const Word action = reader.word();
    if (action.is("list")) {
        reader.expectEnd();
        const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
        for (const auto &[name, index] : workspace.indexes())
            reply.line(name + " (" + std::to_string(index.size()) + " keys)");
        if (workspace.indexes().empty())
            reply.line("(no index in \"" + workspace.name() + "\")");
        return;
    }
    // Only create and drop get past this point.
    if (!action.is("create") && !action.is("drop"))
        reader.fail();
    // The target is parsed before the administrator check, so a malformed target fails before
    // permissions are looked at.
    const Target target = parseTarget(reader.rest());
    m_core.administrator(state, "create or drop indexes");
    // Only read access is requested; the administrator check above is what permits creating or
    // dropping.
    Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    if (action.is("drop")) {
        if (!workspace.dropIndex(target.text))
            throw RequestError::error("there is no index " + target.text);
        reply.line("index " + target.text + " dropped");
        return;
    }
    // An existing index is refused rather than rebuilt.
    if (workspace.index(target.text))
        throw RequestError::error("the index " + target.text + " already exists");
    const ValueIndex &created = workspace.createIndex(target);
    reply.line("index " + target.text + " created on " + std::to_string(created.size()) + " keys");
}

} // namespace devserver
