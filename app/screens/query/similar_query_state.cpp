/*
 * Runs a similarity search from the form's inputs. runTask copies the inputs into a
 * SimilarRequest. search first obtains the query vector, either parsed from text or read with
 * "get" from a document, then sends "similar", and the reply fills the result model. Reply fields
 * change only on success, so after a failure the previous results stay shown beside the error. The
 * chosen metric decides whether score bars show.
 */
#include "screens/query/similar_query_state.h"

#include "protocol/vesk_exception.h"
#include "screens/query/filter_rules.h"
#include "screens/query/query_vector.h"

namespace vesk {

namespace bj = json::bj;

namespace {

// What one search asks: taken from the inputs when it starts.
struct SimilarRequest {
    QString source;
    QString vectorText;
    QString documentKey;
    QString field;
    QString target;
    QString metric;
    qint64 limit = 10;
};

// The typed source needs no session. The document source checks the session before its "get" call.
QCoro::Task<bj::array> queryVector(QPointer<Session> session, SimilarRequest request) {
    if (request.source == SimilarQueryState::vectorSource)
        co_return query::typedVector(request.vectorText);
    const QString key = request.documentKey.trimmed();
    if (key.isEmpty())
        throw VeskException(QStringLiteral("Give the key of the document to compare with."));
    if (!session)
        throw notConnected();
    bj::object getCall{{"op", "get"}, {"key", json::fromQString(key)}};
    const bj::object stored = co_await session->client()->api(std::move(getCall));
    co_return query::storedVector(stored, key, request.field);
}

QCoro::Task<query::SimilarReply> search(QPointer<Session> session, SimilarRequest request) {
    bj::array vector = co_await queryVector(session, request);
    // The session can go away during the "get", so it is checked again before the second call.
    if (!session)
        throw notConnected();
    bj::object similarCall{{"op", "similar"},
                           {"target", json::fromQString(request.target)},
                           {"vector", std::move(vector)},
                           {"metric", json::fromQString(request.metric)},
                           {"limit", request.limit}};
    bj::object reply = co_await session->client()->api(std::move(similarCall));
    co_return query::readSimilar(std::move(reply));
}

} // namespace

const QString SimilarQueryState::likeSource = QStringLiteral("like");
const QString SimilarQueryState::vectorSource = QStringLiteral("vector");

SimilarQueryState::SimilarQueryState(QObject *parent)
    : QueryFormState(QStringLiteral("doc:*"), QStringLiteral("embedding"), QStringLiteral("10"),
                     parent),
      m_results(new QueryResultModel(this)) {
    // Bars start on because the default metric is cosine.
    m_results->setScoreBars(true);
}

SimilarQueryState::~SimilarQueryState() = default;

void SimilarQueryState::setVectorText(const QString &text) {
    setInput(m_vectorText, text);
}
void SimilarQueryState::setDocumentKey(const QString &text) {
    setInput(m_documentKey, text);
}

void SimilarQueryState::setSource(const QString &source) {
    if (source == likeSource || source == vectorSource)
        setInput(m_source, source);
}

void SimilarQueryState::setMetric(const QString &metric) {
    if (!metrics().contains(metric))
        return;
    setInput(m_metric, metric);
    // Example: choosing dot hides the bars of results already on screen, and choosing cosine again
    // brings them back.
    m_results->setScoreBars(m_metric == u"cosine");
}

QVariantList SimilarQueryState::sources() const {
    return {QVariantMap{{"value", likeSource}, {"label", QStringLiteral("Similar to a document")}},
            QVariantMap{{"value", vectorSource}, {"label", QStringLiteral("Paste a vector")}}};
}

QStringList SimilarQueryState::metrics() const {
    return {QStringLiteral("cosine"), QStringLiteral("dot"), QStringLiteral("l2")};
}

QString SimilarQueryState::replyHeading() const {
    return QStringLiteral("%1 closest").arg(m_results->rowCount());
}

QString SimilarQueryState::indexTag() const {
    return m_indexed ? QStringLiteral("vector index") : QStringLiteral("read from disk");
}

QString SimilarQueryState::comparedText() const {
    return QStringLiteral("%1 vectors compared").arg(m_compared);
}

QCoro::Task<void> SimilarQueryState::runTask() {
    // The inputs are copied before any await, so edits made during the run do not change this
    // request. query::limitOf gets the limit text with 10 alongside it.
    SimilarRequest request{m_source,
                           m_vectorText,
                           m_documentKey,
                           m_field,
                           target(),
                           m_metric,
                           query::limitOf(m_limitText, 10)};
    // self becomes null if this object is destroyed during the await; after that no member may be
    // touched.
    QPointer<SimilarQueryState> self(this);
    changeRuns(+1);
    // The previous error is cleared as the run starts.
    setError({});
    std::optional<query::SimilarReply> reply;
    QString failure;
    try {
        reply = co_await search(m_session, std::move(request));
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    }
    // When destroyed, the method returns at once and skips the run-count update as well.
    if (!self)
        co_return;
    if (reply) {
        m_indexed = reply->indexed;
        m_compared = reply->compared;
        m_results->setResults(std::move(reply->results));
        m_hasReply = true;
        emit replyChanged();
    } else {
        setError(failure);
    }
    // The count drops only after the reply or error is in place, so running turns false with the
    // final state already shown.
    changeRuns(-1);
}

} // namespace vesk
