/*
 * Dispatches a JSON request object by its "op" member either to a report function or to a private
 * handler, and returns the answer as a boost::json object. Each handler first gets the
 * connection's current workspace from ServerCore with read or write access, then reads and checks
 * request members with the shared helpers. It passes the checked values to the scan, query,
 * similarity or database functions and copies their results into the answer. A refusal is thrown
 * as RequestError, with a message listing the accepted choices. Each "limit" member is read with a
 * range from 0 to a per-operation maximum; the defaults differ.
 */
#include "json_api.h"

#include "query_engine.h"
#include "reports.h"
#include "request_error.h"
#include "request_members.h"
#include "server_clock.h"
#include "server_core.h"

#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

// Upper bounds for "limit" in scan, query and similar; their defaults are 1000, 100 and 10.
constexpr qint64 kMaxScanLimit = 100000;
constexpr qint64 kMaxQueryLimit = 100000;
constexpr qint64 kMaxSimilarLimit = 10000;

// Seconds left before a key expires, rounded up so that a fresh "ttl 60"
// reads 60.
qint64 secondsLeft(const Entry &entry) {
    // Example: 59001 ms left gives (59001 + 999) / 1000 = 60. Once the deadline has passed the
    // difference is zero or negative and the quotient is 0 or less, so the floor of 1 means a key
    // still present never reports 0 or a negative ttl.
    return std::max<qint64>(1, (entry.expiresAtMs - nowMs() + 999) / 1000);
}

// One scan row. "size" is the raw size, not the stored size. "ttl" appears only when expiresAtMs
// is nonzero, since zero marks a key without expiry.
json::object entryRow(const std::string &key, const Entry &entry) {
    json::object row;
    row["key"] = key;
    row["type"] = kindName(entry.kind);
    row["size"] = entry.form.rawBytes;
    if (entry.expiresAtMs != 0)
        row["ttl"] = secondsLeft(entry);
    return row;
}

// The plan as the answer reports it. "index" is JSON null when the plan used no index, and the
// parsed target's text is echoed back.
json::object planObject(const QueryPlan &plan, const Target &target) {
    json::object object;
    object["strategy"] = plan.strategy;
    object["candidates"] = plan.candidates;
    object["total_keys"] = plan.totalKeys;
    if (plan.index)
        object["index"] = *plan.index;
    else
        object["index"] = nullptr;
    object["target"] = target.text;
    return object;
}

// The condition shared by explain and query. The comparison defaults to Equal, and value stays
// JSON null when the request has none.
struct Condition {
    Target target;
    Comparison comparison = Comparison::Equal;
    json::value value;
};

// "cmp" defaults to "=" and unknown text is refused. A missing "value" becomes null rather than an
// error, so comparing against null is a valid request.
Condition conditionOf(const json::object &request) {
    Condition condition;
    condition.target = parseTarget(requiredString(request, "target"));
    const std::string cmp = optionalString(request, "cmp").value_or("=");
    const auto comparison = comparisonFromText(cmp);
    if (!comparison)
        throw RequestError::error("unknown comparison \"" + cmp + "\" (=, !=, >, >=, <, <=)");
    condition.comparison = *comparison;
    const auto found = request.find("value");
    condition.value = found == request.end() ? json::value(nullptr) : found->value();
    return condition;
}

// Without "type", the kind is inferred from the value itself. With "type", the name must be known,
// and the error lists the date and time types only when the configured major version is 2 or more.
// A known kind that needs version 2 is still refused under an older configuration.
Kind kindOfPut(const json::object &request, const json::value &value, const ServerConfig &config) {
    const auto type = optionalString(request, "type");
    if (!type)
        return inferKind(value);
    const auto kind = kindFromName(*type);
    if (!kind)
        throw RequestError::error("unknown type \"" + *type +
                                  "\" (string, number, boolean, null, array, object, bytes" +
                                  (config.majorVersion >= 2 ? ", date, datetime, time)" : ")"));
    if (kindNeedsVersion2(*kind) && config.majorVersion < 2)
        throw RequestError::error("the type " + *type + " needs VazaRI 2 or later");
    return *kind;
}

} // namespace

// Exact string matches, so the order of the tests only affects speed. The first four operations
// are reports that read no other request member.
json::object JsonApi::call(ConnectionState &state, const json::object &request) {
    const std::string op = requiredString(request, "op");
    if (op == "whoami")
        return whoamiReport(m_core, state);
    if (op == "workspaces")
        return workspacesReport(m_core, state);
    if (op == "stats")
        return statsReport(m_core, state);
    if (op == "users")
        return usersReport(m_core, state);
    if (op == "scan")
        return scan(state, request);
    if (op == "get")
        return get(state, request);
    if (op == "put")
        return put(state, request);
    if (op == "del")
        return del(state, request);
    if (op == "explain")
        return explain(state, request);
    if (op == "query")
        return query(state, request);
    if (op == "similar")
        return similar(state, request);
    throw RequestError::error("unknown op \"" + op +
                              "\" (whoami, workspaces, stats, users, scan, get, put, del, "
                              "explain, query, similar)");
}

// The default pattern "*" matches every key. "truncated" tells the client that more keys matched
// than were returned; for example, total 2500 with 1000 rows gives true.
json::object JsonApi::scan(ConnectionState &state, const json::object &request) {
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const std::string pattern = optionalString(request, "pattern").value_or("*");
    const qint64 limit = optionalInteger(request, "limit", 0, kMaxScanLimit).value_or(1000);
    const ScanResult result = scanKeys(workspace, pattern, static_cast<size_t>(limit));
    json::array keys;
    keys.reserve(result.keys.size());
    for (const EntryRef entry : result.keys)
        keys.push_back(entryRow(entry->first, entry->second));
    json::object answer;
    answer["keys"] = std::move(keys);
    answer["total"] = result.total;
    answer["truncated"] = result.total > result.keys.size();
    return answer;
}

// A missing key is not an error: the answer carries found false and the key, and nothing else.
json::object JsonApi::get(ConnectionState &state, const json::object &request) {
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const std::string key = requiredString(request, "key");
    json::object answer;
    const Entry *entry = workspace.find(key);
    answer["found"] = entry != nullptr;
    answer["key"] = key;
    if (!entry)
        return answer;
    answer["type"] = kindName(entry->kind);
    answer["value"] = entry->value;
    if (entry->expiresAtMs != 0)
        answer["ttl"] = secondsLeft(*entry);
    // Milliseconds to whole seconds, truncated.
    answer["modified"] = entry->modifiedMs / 1000;
    // Only arrays and objects are flagged; every other kind reports false.
    answer["msgpack"] = entry->kind == Kind::Array || entry->kind == Kind::Object;
    answer["size"] = entry->form.rawBytes;
    answer["stored_size"] = entry->form.storedBytes;
    return answer;
}

// All checks (access, key name, mode, type, value, ttl, existence) come before database().put, so
// a refused request throws before this call changes the workspace.
json::object JsonApi::put(ConnectionState &state, const json::object &request) {
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    const std::string key = requiredString(request, "key");
    checkKeyName(key);
    const std::string mode = optionalString(request, "mode").value_or("upsert");
    if (mode != "create" && mode != "update" && mode != "upsert")
        throw RequestError::error("unknown mode \"" + mode + "\" (create, update or upsert)");
    const json::value &sent = requiredValue(request, "value");
    const Kind kind = kindOfPut(request, sent, m_core.config());
    json::value value = normalizeValue(kind, sent);

    std::optional<qint64> expiresAt;
    if (const auto ttl = optionalNumber(request, "ttl")) {
        if (*ttl < 0)
            throw RequestError::error("\"ttl\" counts seconds from now: 0 or more");
        // A ttl of 0 stores expiry 0, the value that marks no expiry. Any positive ttl is at least
        // 1 ms, so a tiny ttl is not rounded to 0 and turned into no expiry: 0.0001 s rounds to 0
        // ms and becomes 1, while 1.5 s becomes now + 1500. Without "ttl", expiresAt stays empty.
        expiresAt = *ttl == 0 ? 0 : nowMs() + std::max<qint64>(1, std::llround(*ttl * 1000));
    }
    // "create" refuses an existing key and "update" a missing one; "upsert" accepts both.
    const bool exists = workspace.find(key) != nullptr;
    if (mode == "create" && exists)
        throw RequestError::error("the key \"" + key + "\" already exists");
    if (mode == "update" && !exists)
        throw RequestError::error("no such key \"" + key + "\"");

    const bool created = m_core.database().put(workspace, key, kind, std::move(value), expiresAt);
    json::object answer;
    answer["ok"] = true;
    answer["key"] = key;
    answer["created"] = created;
    answer["type"] = kindName(kind);
    return answer;
}

// Deleting a missing key is refused rather than answered with ok.
json::object JsonApi::del(ConnectionState &state, const json::object &request) {
    Workspace &workspace = m_core.currentWorkspace(state, Access::Write);
    const std::string key = requiredString(request, "key");
    if (!m_core.database().remove(workspace, key))
        throw RequestError::error("no such key \"" + key + "\"");
    json::object answer;
    answer["ok"] = true;
    answer["deleted"] = key;
    return answer;
}

// Plans the condition without running it. "suggestion" is null when indexSuggestion offers nothing
// for the target.
json::object JsonApi::explain(ConnectionState &state, const json::object &request) {
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const Condition condition = conditionOf(request);
    const QueryPlan plan =
        explainQuery(workspace, condition.target, condition.comparison, condition.value);
    json::object answer;
    answer["plan"] = planObject(plan, condition.target);
    if (const auto suggestion = indexSuggestion(workspace, condition.target))
        answer["suggestion"] = *suggestion;
    else
        answer["suggestion"] = nullptr;
    return answer;
}

// "count" is result.matched, which can exceed the number of rows returned when the limit cuts them
// off. Each row carries only the key and its value.
json::object JsonApi::query(ConnectionState &state, const json::object &request) {
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const Condition condition = conditionOf(request);
    const qint64 limit = optionalInteger(request, "limit", 0, kMaxQueryLimit).value_or(100);
    const QueryResult result = runQuery(workspace, condition.target, condition.comparison,
                                        condition.value, static_cast<size_t>(limit));
    json::array rows;
    rows.reserve(result.rows.size());
    for (const EntryRef entry : result.rows) {
        json::object row;
        row["key"] = entry->first;
        row["value"] = entry->second.value;
        rows.push_back(std::move(row));
    }
    json::object answer;
    answer["rows"] = std::move(rows);
    answer["count"] = result.matched;
    answer["plan"] = planObject(result.plan, condition.target);
    return answer;
}

json::object JsonApi::similar(ConnectionState &state, const json::object &request) {
    const Workspace &workspace = m_core.currentWorkspace(state, Access::Read);
    const Target target = parseTarget(requiredString(request, "target"));
    const json::value &sent = requiredValue(request, "vector");
    // Checked before the loop so that every item converted by to_number is known to be a number.
    if (!isVector(sent))
        throw RequestError::error("\"vector\" must be a non-empty list of numbers");
    std::vector<double> vector;
    for (const auto &item : sent.get_array())
        vector.push_back(item.to_number<double>());
    // The metric defaults to cosine, and the answer echoes the name as sent.
    const std::string metricName = optionalString(request, "metric").value_or("cosine");
    const auto metric = metricFromName(metricName);
    if (!metric)
        throw RequestError::error("unknown metric \"" + metricName + "\" (cosine, dot or l2)");
    const qint64 limit = optionalInteger(request, "limit", 0, kMaxSimilarLimit).value_or(10);
    const SimilarResult result =
        findSimilar(workspace, target, vector, *metric, static_cast<size_t>(limit));
    json::array results;
    for (const auto &match : result.matches) {
        json::object row;
        row["key"] = match.entry->first;
        row["value"] = match.entry->second.value;
        row["score"] = match.score;
        results.push_back(std::move(row));
    }
    json::object answer;
    answer["results"] = std::move(results);
    answer["indexed"] = result.indexed;
    answer["compared"] = result.compared;
    answer["metric"] = metricName;
    return answer;
}

} // namespace devserver
