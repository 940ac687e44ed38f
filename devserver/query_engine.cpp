/*
 * Answers comparison queries, similarity searches and key scans over one workspace. Each call uses
 * the index named by the target's canonical text when the workspace has one, and otherwise walks
 * the keys matching the target's pattern; explainQuery reports that same choice, and runQuery
 * embeds its plan. Index candidates are looked up again in the entries and rechecked against the
 * document, so only current values come back. Results hold pointers into the workspace's key map.
 */
#include "query_engine.h"

#include "glob.h"

#include <algorithm>
#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

// A document without the field fails every comparison, NotEqual included, so "!= x" never returns
// documents that lack the field.
bool matches(const Entry &entry, const Target &target, Comparison comparison,
             const json::value &value) {
    const json::value *field = lookupPath(entry.value, target.path);
    return field && satisfies(*field, comparison, value);
}

// One pass sums the dot product, both squared norms and the squared distance, and relies on the
// caller to give an array of the query's length. Example: stored (1,0) and query (1,1) give dot 1,
// norms 1 and 2, cosine 1/√2 ≈ 0.707, and L2 distance 1.
std::optional<double> score(const json::array &vector, const std::vector<double> &query,
                            Metric metric) {
    double dot = 0;
    double norm = 0;
    double queryNorm = 0;
    double distance = 0;
    for (size_t i = 0; i < query.size(); ++i) {
        const double x = vector[i].to_number<double>();
        dot += x * query[i];
        norm += x * x;
        queryNorm += query[i] * query[i];
        distance += (x - query[i]) * (x - query[i]);
    }
    switch (metric) {
    case Metric::Cosine:
        if (norm == 0 || queryNorm == 0)
            return std::nullopt; // a zero vector has no direction
        return dot / (std::sqrt(norm) * std::sqrt(queryNorm));
    case Metric::Dot:
        return dot;
    case Metric::L2:
        return std::sqrt(distance);
    }
    return std::nullopt;
}

} // namespace

QueryPlan explainQuery(const Workspace &workspace, const Target &target, Comparison comparison,
                       const json::value &value) {
    QueryPlan plan;
    plan.totalKeys = workspace.size();
    // The candidate count is what the index offers for this comparison, before any document is
    // rechecked.
    if (const ValueIndex *index = workspace.index(target.text)) {
        plan.strategy = "INDEX SCAN";
        plan.index = index->name();
        plan.candidates = index->candidates(comparison, value).size();
    } else if (!literalPrefix(target.keyPattern).empty()) {
        plan.strategy = "PREFIX SCAN";
        plan.candidates = workspace.keysUnderPrefix(target.keyPattern);
    } else {
        plan.strategy = "FULL SCAN";
        plan.candidates = workspace.size();
    }
    return plan;
}

QueryResult runQuery(const Workspace &workspace, const Target &target, Comparison comparison,
                     const json::value &value, size_t limit) {
    QueryResult result;
    result.plan = explainQuery(workspace, target, comparison, value);
    // Each candidate is found again and rechecked, so a key the index lists but the workspace no
    // longer holds, or whose value fails the comparison, is dropped.
    if (const ValueIndex *index = workspace.index(target.text)) {
        for (const auto &key : index->candidates(comparison, value)) {
            const auto found = workspace.entries().find(key);
            if (found != workspace.entries().end() &&
                matches(found->second, target, comparison, value))
                result.rows.push_back(&*found);
        }
        // Sorted so the rows come in key order whatever order the index yields; matched is taken
        // before the cut to the limit.
        std::sort(result.rows.begin(), result.rows.end(),
                  [](EntryRef a, EntryRef b) { return a->first < b->first; });
        result.matched = result.rows.size();
        if (result.rows.size() > limit)
            result.rows.resize(limit);
        return result;
    }
    // The callback returns true for each entry; the limit caps only the rows kept, so matched
    // still counts every match.
    workspace.forEachMatching(target.keyPattern, [&](const KeyMap::value_type &entry) {
        if (matches(entry.second, target, comparison, value)) {
            ++result.matched;
            if (result.rows.size() < limit)
                result.rows.push_back(&entry);
        }
        return true;
    });
    return result;
}

std::optional<std::string> indexSuggestion(const Workspace &workspace, const Target &target) {
    if (workspace.index(target.text))
        return std::nullopt;
    // For example "user:*.role" gives "index create user:*.role".
    return "index create " + target.text;
}

std::optional<Metric> metricFromName(std::string_view name) {
    if (name == "cosine")
        return Metric::Cosine;
    if (name == "dot")
        return Metric::Dot;
    if (name == "l2")
        return Metric::L2;
    return std::nullopt;
}

SimilarResult findSimilar(const Workspace &workspace, const Target &target,
                          const std::vector<double> &query, Metric metric, size_t limit) {
    SimilarResult result;
    const ValueIndex *index = workspace.index(target.text);
    result.indexed = index != nullptr;
    // Skips documents without the field, whose field is not a vector, or whose vector length
    // differs from the query; compared counts the rest, even a zero vector that gets no cosine
    // score.
    const auto consider = [&](EntryRef entry) {
        const json::value *field = lookupPath(entry->second.value, target.path);
        if (!field || !isVector(*field) || field->get_array().size() != query.size())
            return;
        ++result.compared;
        if (const auto s = score(field->get_array(), query, metric))
            result.matches.push_back({entry, *s});
    };
    if (index) {
        // The index knows which keys hold a vector, so documents without one are never read.
        for (const auto &key : index->candidates(Comparison::NotEqual, json::value(nullptr))) {
            // Keys are found again in the entries, so one the index lists after it left the
            // workspace is passed over.
            const auto found = workspace.entries().find(key);
            if (found != workspace.entries().end())
                consider(&*found);
        }
    } else {
        workspace.forEachMatching(target.keyPattern, [&](const KeyMap::value_type &entry) {
            consider(&entry);
            return true;
        });
    }
    const bool smallerIsCloser = metric == Metric::L2;
    // Ties fall back to key order: under cosine with limit 2, scores b 0.9, c 0.5, a 0.9 give a
    // then b.
    const auto better = [&](const SimilarMatch &a, const SimilarMatch &b) {
        if (a.score != b.score)
            return smallerIsCloser ? a.score < b.score : a.score > b.score;
        return a.entry->first < b.entry->first;
    };
    // With more matches than the limit, only the best ones are ordered before the rest is cut; a
    // limit of 0 leaves none.
    if (result.matches.size() > limit) {
        std::partial_sort(result.matches.begin(),
                          result.matches.begin() + static_cast<std::ptrdiff_t>(limit),
                          result.matches.end(), better);
        result.matches.resize(limit);
    } else {
        std::sort(result.matches.begin(), result.matches.end(), better);
    }
    return result;
}

ScanResult scanKeys(const Workspace &workspace, std::string_view pattern, size_t limit) {
    ScanResult result;
    if (pattern == "*") {
        // The whole key space: its size is known without counting.
        result.total = workspace.size();
        for (const auto &entry : workspace.entries()) {
            if (result.keys.size() >= limit)
                break;
            result.keys.push_back(&entry);
        }
        return result;
    }
    // Any other pattern is counted in full, so total can exceed the keys returned.
    workspace.forEachMatching(pattern, [&](const KeyMap::value_type &entry) {
        ++result.total;
        if (result.keys.size() < limit)
            result.keys.push_back(&entry);
        return true;
    });
    return result;
}

} // namespace devserver
