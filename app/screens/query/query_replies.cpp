/*
 * Turns the server's JSON replies to "explain", "query" and "similar" into plain structures. Any
 * part of the wrong shape is refused with a VeskException whose message names the reply and the
 * fault. readRows and readSimilar take the reply by value and move each document's value out of it
 * into a shared pointer. listOf and rowOf are the common checks for a list member and for one
 * listed document.
 */
#include "screens/query/query_replies.h"

#include "protocol/vesk_exception.h"

#include <cmath>

namespace vesk::query {

namespace bj = json::bj;

namespace {

// Every refusal throws, so callers never see a half-read reply. For example, "query" with "has no
// rows" gives "The server's query reply has no rows."
[[noreturn]] void refuse(const QString &what, const QString &problem) {
    throw VeskException(QStringLiteral("The server's %1 reply %2.").arg(what, problem));
}

// A list member; absent or null is none.
bj::array *listOf(bj::object &reply, bj::string_view name, const QString &what) {
    bj::value *v = reply.if_contains(name);
    if (!v || v->is_null())
        return nullptr;
    // A member of another type, such as text, a number or an object, is refused rather than read
    // as an empty list.
    if (!v->is_array())
        refuse(what, QStringLiteral("has a \"%1\" that is not a list")
                         .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    return &v->get_array();
}

// scored is true only for "similar". Rows read without it always keep an empty score.
ResultRow rowOf(bj::value &item, const QString &what, bool scored) {
    if (!item.is_object())
        refuse(what, QStringLiteral("lists a document that is not an object"));
    bj::object &object = item.get_object();
    const bj::value *key = object.if_contains("key");
    if (!key || !key->is_string())
        refuse(what, QStringLiteral("lists a document without a key"));
    ResultRow row;
    row.key = json::toQString(key->get_string());
    bj::value *value = object.if_contains("value");
    // A document without a value gets a null value, so the row's pointer is never null.
    row.value = std::make_shared<const bj::value>(value ? std::move(*value) : bj::value());
    if (scored) {
        const bj::value *score = object.if_contains("score");
        // A score that is missing or no finite number leaves the tile
        // without one instead of refusing every result.
        if (score && score->is_number() && std::isfinite(score->to_number<double>()))
            row.score = score->to_number<double>();
    }
    return row;
}

} // namespace

ExplainReply readExplain(const bj::object &reply) {
    const QString what = QStringLiteral("explain");
    ExplainReply explained;
    const bj::value *plan = reply.if_contains("plan");
    if (!plan || !plan->is_object())
        refuse(what, QStringLiteral("has no plan"));
    explained.plan = plan->get_object();
    // An absent or null suggestion leaves the optional empty. Only a suggestion that is not text
    // is refused.
    if (const bj::value *suggestion = reply.if_contains("suggestion");
        suggestion && !suggestion->is_null()) {
        if (!suggestion->is_string())
            refuse(what, QStringLiteral("has a \"suggestion\" that is not text"));
        explained.suggestion = json::toQString(suggestion->get_string());
    }
    return explained;
}

QList<ResultRow> readRows(bj::object reply) {
    const QString what = QStringLiteral("query");
    bj::array *rows = listOf(reply, "rows", what);
    // Unlike "similar", a "query" reply must carry its rows, so an absent or null list is refused.
    if (!rows)
        refuse(what, QStringLiteral("has no rows"));
    QList<ResultRow> read;
    read.reserve(qsizetype(rows->size()));
    for (bj::value &item : *rows)
        read.append(rowOf(item, what, false));
    return read;
}

SimilarReply readSimilar(bj::object reply) {
    const QString what = QStringLiteral("similar");
    SimilarReply similar;
    if (bj::array *results = listOf(reply, "results", what)) {
        similar.results.reserve(qsizetype(results->size()));
        for (bj::value &item : *results)
            similar.results.append(rowOf(item, what, true));
    }
    const bj::value *indexed = reply.if_contains("indexed");
    // An absent or non-boolean "indexed" counts as false.
    similar.indexed = indexed && indexed->is_bool() && indexed->get_bool();
    similar.compared = asWritten(reply.if_contains("compared"));
    return similar;
}

QString asWritten(const bj::value *value) {
    // A string comes back without its quotes, and any other value goes through json::pretty.
    if (!value || value->is_null())
        return QStringLiteral("-");
    if (value->is_string())
        return json::toQString(value->get_string());
    // The project's printer writes numbers in their shortest form (24, not
    // 2.4E1).
    return json::pretty(*value);
}

} // namespace vesk::query
