// The similarity query's state: the requests of a search from a stored
// document, every message of both sources with the previous results kept,
// the reply shown (the count, the index tag, the vectors compared), the order
// of the results for each metric on a fixture whose order the test computes,
// and the bars that follow the chosen metric.

#include "query_fixture.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

using namespace vesk;
using namespace vesk::test;
namespace bj = vesk::json::bj;

namespace {

// Tests SimilarQueryState in two settings. Against a ScriptedPeer, each request it sends is read
// back as JSON and each reply is written by hand. Against a development server, the demo data is
// extended with five near: documents and an odd:1 whose embedding is a list of words. scoreOf
// recomputes the cosine, dot and l2 scores of the fixture vectors against [1, 0.5, 0] in the test,
// so expectedOrder predicts the server's ranking on its own. The server and session are made once
// and shared, while each test builds its own SimilarQueryState.
void searchAndWait(SimilarQueryState &similar) {
    vesk::waitFor(similar.runTask());
}

// A fixture document's key and the numbers stored under its emb field.
struct Vector {
    const char *key;
    std::vector<double> values;
};

// Documents under "near:" with a vector in "emb", chosen so that each metric
// ranks them differently.
const std::vector<Vector> &fixture() {
    // Static, so the same vectors seed the server in initTestCase and predict the order in the
    // tests.
    static const std::vector<Vector> vectors{
        {"near:a", {1, 0, 0}},  {"near:b", {2, 2, 0}},  {"near:c", {0.5, 0.25, 0}},
        {"near:d", {-1, 0, 2}}, {"near:e", {3, 1, -1}},
    };
    return vectors;
}
// The vector the tests type as [1, 0.5, 0]. Its squared norm is 1.25.
const std::vector<double> queryVector{1, 0.5, 0};

// Cosine is the dot product over both norms, dot is the product alone, and any other metric name
// gets the Euclidean distance. queryVector is indexed by v's positions, so v must not be longer.
// For near:e with dot: 3·1 + 1·0.5 + (−1)·0 = 3.5.
double scoreOf(const std::vector<double> &v, const QString &metric) {
    double dot = 0, norm = 0, queryNorm = 0, distance = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        dot += v[i] * queryVector[i];
        norm += v[i] * v[i];
        queryNorm += queryVector[i] * queryVector[i];
        distance += (v[i] - queryVector[i]) * (v[i] - queryVector[i]);
    }
    if (metric == u"cosine")
        return dot / (std::sqrt(norm) * std::sqrt(queryNorm));
    if (metric == u"dot")
        return dot;
    return std::sqrt(distance);
}

// The keys closest first: the largest score, except for a distance.
QStringList expectedOrder(const QString &metric) {
    std::vector<std::pair<double, QString>> scored;
    for (const Vector &v : fixture())
        scored.emplace_back(scoreOf(v.values, metric), QString::fromLatin1(v.key));
    // Only l2 sorts ascending. With this fixture the first key is near:c for cosine (parallel to
    // the query, score 1), near:e for dot (3.5) and near:a for l2 (distance 0.5).
    std::sort(scored.begin(), scored.end(), [&](const auto &a, const auto &b) {
        return metric == u"l2" ? a.first < b.first : a.first > b.first;
    });
    QStringList keys;
    for (const auto &[score, key] : scored)
        keys << key;
    return keys;
}

} // namespace

class SimilarQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<Session> m_session;

private slots:
    void initTestCase() {
        DevServer::Options options;
        options.demo = true;
        m_server = startServer(options);
        m_session = sessionOn(m_server->port());
        // Each vector is stored with a put, its numbers joined into a JSON list, e.g. put near:a
        // {"emb": [1, 0, 0]}.
        for (const Vector &v : fixture()) {
            QStringList numbers;
            for (double x : v.values)
                numbers << QString::number(x);
            vesk::waitFor(m_session->run(
                QStringLiteral("put %1 {\"emb\": [%2]}").arg(v.key, numbers.join(", "))));
        }
        // A list of words under embedding, which the server refuses as a vector in one of the
        // message cases.
        vesk::waitFor(m_session->run("put odd:1 {\"embedding\": [\"a\", \"b\"]}"));
    }
    void cleanupTestCase() {
        m_session.reset();
        m_server.reset();
    }

    // A search from a stored document takes two requests. First it gets the document by its
    // trimmed key, then it sends a similar request carrying the vector it read. With nothing else
    // set, the target is doc:*.embedding, the metric cosine and the limit 10.
    void aStoredDocumentIsReadThenCompared() {
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        SimilarQueryState similar;
        similar.setSession(session.get());
        similar.setDocumentKey(" doc:42 ");
        similar.run();
        // running is true as soon as run returns, before any reply arrives.
        QVERIFY(similar.running());
        QVERIFY(peer.waitForRequests(1));
        QCOMPARE(textOf(callOf(peer.requests()[0])),
                 QStringLiteral(R"({"op":"get","key":"doc:42"})"));
        peer.reply(0, R"({"found": true, "key": "doc:42", "value": {"embedding": [0.5, -1, 2]}})");
        QVERIFY(peer.waitForRequests(2));
        // The 0.5 that was read goes back out as 5E-1, the writer's form for non-integers.
        QCOMPARE(
            textOf(callOf(peer.requests()[1])),
            QStringLiteral(
                R"({"op":"similar","target":"doc:*.embedding","vector":[5E-1,-1,2],"metric":"cosine","limit":10})"));
        // indexed false gives the "read from disk" tag, compared 24 gives the compared text, and
        // one result gives "1 closest".
        peer.reply(0, R"({"results": [{"key": "doc:42", "value": {"t": 1}, "score": 1.0}],
                          "indexed": false, "compared": 24})");
        QTRY_VERIFY(!similar.running());
        QVERIFY(similar.hasReply());
        QCOMPARE(similar.replyHeading(), QStringLiteral("1 closest"));
        QCOMPARE(similar.indexTag(), QStringLiteral("read from disk"));
        QVERIFY(!similar.indexed());
        QCOMPARE(similar.comparedText(), QStringLiteral("24 vectors compared"));
    }

    // With the vector source no get is sent: the first request already carries the typed vector. A
    // limit that is not a number falls back to 10.
    void aTypedVectorIsSentAsTyped() {
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        SimilarQueryState similar;
        similar.setSession(session.get());
        similar.setSource(SimilarQueryState::vectorSource);
        similar.setVectorText("[1, 2.5, -3]");
        similar.setMetric("l2");
        similar.setLimitText("abc");
        similar.run();
        QVERIFY(peer.waitForRequests(1));
        const bj::object call = callOf(peer.requests()[0]);
        // 2.5 is written as 2.5E0, while whole numbers stay plain.
        QCOMPARE(textOf(call.at("vector")), QStringLiteral("[1,2.5E0,-3]"));
        QCOMPARE(textOf(call.at("metric")), QStringLiteral("\"l2\""));
        QCOMPARE(call.at("limit").to_number<qint64>(), qint64(10));
        // A reply without results is a reply of none.
        peer.reply(0, R"({"indexed": true, "compared": 0})");
        QTRY_VERIFY(!similar.running());
        QCOMPARE(similar.replyHeading(), QStringLiteral("0 closest"));
        // indexed true gives the "vector index" tag.
        QCOMPARE(similar.indexTag(), QStringLiteral("vector index"));
        QVERIFY(similar.indexed());
        QCOMPARE(similar.results()->rowCount(), 0);
    }

    // On the sample data with the default field and limit, doc:1 comes back first among 10 rows,
    // with a score of 1 within 1e-9. The compared count depends on the data, so only its ending is
    // checked.
    void theNearestSampleDocuments() {
        SimilarQueryState similar;
        similar.setSession(m_session.get());
        similar.setDocumentKey("doc:1");
        searchAndWait(similar);
        QVERIFY2(!similar.hasError(), qPrintable(similar.error()));
        QCOMPARE(similar.results()->rowCount(), 10);
        const query::ResultRow &first = similar.results()->rows().front();
        QCOMPARE(first.key, QStringLiteral("doc:1")); // nearest to itself
        QVERIFY(std::abs(*first.score - 1.0) < 1e-9);
        QCOMPARE(similar.replyHeading(), QStringLiteral("10 closest"));
        QVERIFY(similar.comparedText().endsWith(" vectors compared"));
    }

    void everyMessageKeepsTheResults_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        // Each row gives the source, the key or typed text, the field and the exact message. Keys
        // and fields are trimmed: an all-space key counts as empty, and " title " is named as
        // title.
        const QString list = QStringLiteral(
            "The vector is written as a JSON list of numbers, e.g. [0.12, -0.4, 0.9].");
        QTest::newRow("an empty document key") << "like"
                                               << "   "
                                               << "embedding"
                                               << "Give the key of the document to compare with.";
        QTest::newRow("a document that does not exist") << "like"
                                                        << "doc:999"
                                                        << "embedding"
                                                        << "The key \"doc:999\" does not exist.";
        QTest::newRow("a field without a vector")
            << "like"
            << "doc:1"
            << " title "
            << "\"doc:1\" has no vector in the field \"title\".";
        QTest::newRow("an empty typed vector") << "vector"
                                               << "[]"
                                               << "embedding" << list;
        QTest::newRow("a typed vector with text") << "vector"
                                                  << "[1, \"a\"]"
                                                  << "embedding" << list;
        QTest::newRow("typed text that is no JSON") << "vector"
                                                    << "0.1, 0.2"
                                                    << "embedding" << list;
        // This key passes the state's own checks. The message shown is the server's refusal, as
        // given.
        QTest::newRow("a stored list of words is refused by the server")
            << "like"
            << "odd:1"
            << "embedding"
            << "\"vector\" must be a non-empty list of numbers";
    }
    // A first search from doc:2 fills 10 results. Each failing search must show its message, stop
    // running and leave those results and the reply in place.
    void everyMessageKeepsTheResults() {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, error);
        SimilarQueryState similar;
        similar.setSession(m_session.get());
        similar.setDocumentKey("doc:2");
        searchAndWait(similar);
        const QStringList before = keysOf(*similar.results());
        QCOMPARE(before.size(), 10);

        similar.setSource(source);
        if (source == u"like")
            similar.setDocumentKey(text);
        else
            similar.setVectorText(text);
        similar.setField(field);
        searchAndWait(similar);
        QCOMPARE(similar.error(), error);
        QVERIFY(!similar.running());
        QCOMPARE(keysOf(*similar.results()), before);
        QVERIFY(similar.hasReply());

        // A search that succeeds clears the message.
        similar.setSource("like");
        similar.setDocumentKey("doc:2");
        similar.setField("embedding");
        searchAndWait(similar);
        QVERIFY(!similar.hasError());
    }

    void eachMetricRanksAsComputed_data() {
        QTest::addColumn<QString>("metric");
        QTest::newRow("cosine: the closest direction first") << "cosine";
        QTest::newRow("dot: the largest product first") << "dot";
        QTest::newRow("l2: the smallest distance first") << "l2";
    }
    void eachMetricRanksAsComputed() {
        QFETCH(QString, metric);
        SimilarQueryState similar;
        similar.setSession(m_session.get());
        // The pattern limits the search to the five fixture documents. The field is given with a
        // leading dot here, while the next test uses plain emb.
        similar.setKeyPattern("near:*");
        similar.setField(".emb");
        similar.setSource(SimilarQueryState::vectorSource);
        similar.setVectorText("[1, 0.5, 0]");
        similar.setMetric(metric);
        searchAndWait(similar);
        QVERIFY2(!similar.hasError(), qPrintable(similar.error()));
        QCOMPARE(keysOf(*similar.results()), expectedOrder(metric));
        for (const query::ResultRow &row : similar.results()->rows()) {
            // Every returned key is a fixture key, which the order check above has already held.
            const auto vector = std::find_if(fixture().begin(), fixture().end(),
                                             [&](const Vector &v) { return row.key == v.key; });
            QVERIFY(row.score);
            // Each score must match the test's own computation within 1e-9, not just the order.
            QVERIFY(std::abs(*row.score - scoreOf(vector->values, metric)) < 1e-9);
        }
    }

    // With dot, the first row (near:e at 3.5, shown with four decimals) has no bar. Switching to
    // cosine without searching again must give the rows already on screen their bars.
    void theBarsFollowTheChosenMetric() {
        SimilarQueryState similar;
        similar.setSession(m_session.get());
        similar.setKeyPattern("near:*");
        similar.setField("emb");
        similar.setSource(SimilarQueryState::vectorSource);
        similar.setVectorText("[1, 0.5, 0]");
        similar.setMetric("dot");
        searchAndWait(similar);
        QueryResultModel *results = similar.results();
        const auto barShown = [&] {
            return results->data(results->index(0), QueryResultModel::BarShownRole).toBool();
        };
        QVERIFY(!barShown());
        QCOMPARE(results->data(results->index(0), QueryResultModel::ScoreTextRole).toString(),
                 QStringLiteral("3.5000"));
        // Back to cosine after the search: the results on screen get bars.
        QSignalSpy changed(results, &QAbstractItemModel::dataChanged);
        similar.setMetric("cosine");
        // The metric change is announced in exactly one dataChanged signal.
        QCOMPARE(changed.count(), 1);
        QVERIFY(barShown());
        QCOMPARE(results->data(results->index(0), QueryResultModel::BarRole).toDouble(), 1.0);
    }

    // The second run starts while the first is still running. Once both are done the results are
    // those of doc:4, so the answer for doc:3 never replaces them.
    void searchesAreAnsweredInTheOrderStarted() {
        SimilarQueryState similar;
        similar.setSession(m_session.get());
        similar.setDocumentKey("doc:3");
        similar.run();
        similar.setDocumentKey("doc:4");
        similar.run(); // Enter in the key field is not held back by a search
        QTRY_VERIFY(!similar.running());
        QCOMPARE(similar.results()->rows().front().key, QStringLiteral("doc:4"));
    }
};

QTEST_MAIN(SimilarQueryTest)
#include "similar_query_test.moc"
