#pragma once

#include "protocol/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Reading the replies of "explain", "query" and "similar". Each reader checks
// the whole reply before returning, so a reply of the wrong shape is refused
// with a VeskException that names what was wrong and the screen keeps what it
// showed.
namespace vesk::query {

// One document of a result: its key, its value and, from "similar", its score.
// The value is shared with the tree that shows it, never copied.
struct ResultRow {
    QString key;
    std::shared_ptr<const json::bj::value> value;
    std::optional<double> score;

    bool operator==(const ResultRow &) const = default;
};

struct ExplainReply {
    json::bj::object plan;
    // The text command that would create a fitting index; none when absent
    // or null.
    std::optional<QString> suggestion;
};

struct SimilarReply {
    QList<ResultRow> results;
    bool indexed = false;
    // How many vectors the server compared, as it wrote the number.
    QString compared;
};

ExplainReply readExplain(const json::bj::object &reply);
// The "rows" of a "query" reply, in the order given; the documents are moved
// out of the reply.
QList<ResultRow> readRows(json::bj::object reply);
// An absent "results" is an empty list.
SimilarReply readSimilar(json::bj::object reply);

// A number or text of a reply as the server wrote it ("-" when absent).
QString asWritten(const json::bj::value *value);

} // namespace vesk::query
