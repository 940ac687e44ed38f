#pragma once

#include "query_target.h"
#include "workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace devserver {

// How a comparison over a target is answered, and how many keys it reads.
struct QueryPlan {
    std::string strategy; // "INDEX SCAN", "PREFIX SCAN" or "FULL SCAN"
    size_t candidates = 0;
    size_t totalKeys = 0;
    std::optional<std::string> index;
};

using EntryRef = const KeyMap::value_type *;

struct QueryResult {
    QueryPlan plan;
    std::vector<EntryRef> rows; // in key order, at most the limit
    size_t matched = 0;         // every match, beyond the limit too
};

QueryPlan explainQuery(const Workspace &workspace, const Target &target, Comparison comparison,
                       const boost::json::value &value);
QueryResult runQuery(const Workspace &workspace, const Target &target, Comparison comparison,
                     const boost::json::value &value, size_t limit);

// The command that creates the index that would answer queries on the target,
// or nothing when one exists.
std::optional<std::string> indexSuggestion(const Workspace &workspace, const Target &target);

enum class Metric { Cosine, Dot, L2 };
std::optional<Metric> metricFromName(std::string_view name);

struct SimilarMatch {
    EntryRef entry;
    double score;
};

struct SimilarResult {
    std::vector<SimilarMatch> matches; // best first
    bool indexed = false;
    size_t compared = 0;
};

// Ranks the documents whose field holds a vector of the query's dimension:
// highest cosine or dot product first, or smallest Euclidean distance first.
SimilarResult findSimilar(const Workspace &workspace, const Target &target,
                          const std::vector<double> &query, Metric metric, size_t limit);

struct ScanResult {
    std::vector<EntryRef> keys;
    size_t total = 0;
};

ScanResult scanKeys(const Workspace &workspace, std::string_view pattern, size_t limit);

} // namespace devserver
