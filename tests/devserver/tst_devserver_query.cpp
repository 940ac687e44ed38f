// Filter queries with their plans and indexes, and similarity queries.

#include "devserver_test_helpers.h"

// Tests filter queries, explain plans, index management and similarity search against a dev server
// that is rebuilt for every test function and every data row. init starts the server, connects
// m_client and stores six documents under p:1 to p:6 plus other:1; cleanup drops the client before
// the server. Tests send JSON requests through call, or text commands through exec, then check the
// rows, counts, plan fields and error texts in the answers. Each data-driven slot reads its rows
// from the matching _data table. m_client can create indexes, which the server refuses to an
// editor account, so index rows run with that client.
class DevServerQuery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void comparisons_data();
    void comparisons();
    void fieldPathsFollowDots_data();
    void fieldPathsFollowDots();
    void explainNamesTheStrategy_data();
    void explainNamesTheStrategy();
    void theSuggestionCreatesTheIndex();
    void indexesFollowWrites();
    void queryRefusals_data();
    void queryRefusals();
    void similarRanksByMetric_data();
    void similarRanksByMetric();
    void similarUsesAVectorIndex();
    void similarRefusals_data();
    void similarRefusals();

private:
    // Sends one JSON request object over the raw client and returns the answer object, which holds
    // either the results or an error that errorOf reads.
    json::object call(json::object request) { return m_client->api(request); }

    // Rebuilt in init for every data row, so an index or write made by one row is gone before the
    // next row runs.
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DevServerRawClient> m_client;
};

void DevServerQuery::init() {
    m_server = startDevServer();
    m_client = connectClient(*m_server);
    // The documents cover edge cases: p:2 and p:3 hold the equal numbers 2 and 2.0, p:5 has no n,
    // p:6 holds n as the text "4", and p:3 holds address as text rather than an object.
    const char *documents[] = {
        R"({"n": 1, "name": "ann", "address": {"city": "Lyon"}})",
        R"({"n": 2, "name": "bob", "address": {"city": "Porto"}})",
        R"({"n": 2.0, "name": "cid", "address": "somewhere"})",
        R"({"n": 3.5, "name": "dee"})",
        R"({"name": "eve", "address": {"city": "Lyon"}})",
        R"({"n": "4", "name": "fay"})",
    };
    // Starts at 1, so the array order gives the keys p:1 to p:6.
    int i = 1;
    for (const char *document : documents)
        call(
            {{"op", "put"}, {"key", "p:" + std::to_string(i++)}, {"value", json::parse(document)}});
    // other:1 also has n = 2 but falls outside the p:* pattern, so it only shows in total_keys (7)
    // and in targets that start with other: or a wildcard.
    call({{"op", "put"}, {"key", "other:1"}, {"value", json::parse(R"({"n": 2})")}});
}

void DevServerQuery::cleanup() {
    // The client goes first, so its connection closes while the server is still running.
    m_client.reset();
    m_server.reset();
}

void DevServerQuery::comparisons_data() {
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<QString>("cmp");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("keys");
    // Every row runs twice, without and with an index on p:*.n, so the prefix scan and the index
    // scan must return the same keys in the same order.
    for (const bool indexed : {false, true}) {
        const char *suffix = indexed ? ", indexed" : "";
        // The value column is parsed as JSON, so "2" is the number 2 and it matches both 2 (p:2)
        // and 2.0 (p:3).
        QTest::addRow("= matches 2 and 2.0%s", suffix) << indexed << "="
                                                       << "2" << QStringList{"p:2", "p:3"};
        // p:5 has no n and is left out, while p:6's text "4" differs from 2 and is kept.
        QTest::addRow("!= skips documents without the field%s", suffix)
            << indexed << "!="
            << "2" << QStringList{"p:1", "p:4", "p:6"};
        QTest::addRow(">%s", suffix) << indexed << ">"
                                     << "2" << QStringList{"p:4"};
        QTest::addRow(">=%s", suffix) << indexed << ">="
                                      << "2" << QStringList{"p:2", "p:3", "p:4"};
        QTest::addRow("<%s", suffix) << indexed << "<"
                                     << "2" << QStringList{"p:1"};
        QTest::addRow("<=%s", suffix) << indexed << "<="
                                      << "3.5" << QStringList{"p:1", "p:2", "p:3", "p:4"};
        // The quoted value is parsed as JSON text, so only p:6's text matches; the numbers are
        // never equal to it.
        QTest::addRow("text is not a number%s", suffix) << indexed << "="
                                                        << "\"4\"" << QStringList{"p:6"};
        // Text is ordered against text only: "4" > "3" keeps p:6, and no number is compared with
        // "3".
        QTest::addRow("texts order as text%s", suffix) << indexed << ">"
                                                       << "\"3\"" << QStringList{"p:6"};
        // A boolean has no order against numbers or text, so no document matches and the result is
        // empty.
        QTest::addRow("no order between kinds%s", suffix) << indexed << "<"
                                                          << "true" << QStringList{};
    }
}

void DevServerQuery::comparisons() {
    QFETCH(bool, indexed);
    QFETCH(QString, cmp);
    QFETCH(QString, value);
    QFETCH(QStringList, keys);
    // 5 keys, because p:5 is the only p: document with no n.
    if (indexed)
        QCOMPARE(m_client->exec("index create p:*.n"),
                 QStringList{"+index p:*.n created on 5 keys"});
    // A limit of 100 is above the number of documents, so the rows are never cut short and count
    // must equal the number of expected keys.
    const json::object answer = call({{"op", "query"},
                                      {"target", "p:*.n"},
                                      {"cmp", cmp.toStdString()},
                                      {"value", json::parse(value.toStdString())},
                                      {"limit", 100}});
    QVERIFY2(errorOf(answer).isEmpty(), qPrintable(errorOf(answer)));
    QCOMPARE(keysOf(answer.at("rows").as_array()), keys);
    QCOMPARE(integer(answer, "count"), qint64(keys.size()));
    // With no index the planner falls back to scanning the literal prefix p: of the pattern.
    QCOMPARE(member(answer.at("plan").as_object(), "strategy"),
             QString(indexed ? "INDEX SCAN" : "PREFIX SCAN"));
}

// An empty value column stands for the number 2. The other rows compare against text.
void DevServerQuery::fieldPathsFollowDots_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("nested member") << "p:*.address.city"
                                   << "Lyon" << QStringList{"p:1", "p:5"};
    // p:3's address is text, so the step .city cannot go through it; the text "somewhere" is never
    // reached.
    QTest::newRow("a step through a text finds nothing") << "p:*.address.city"
                                                         << "somewhere" << QStringList{};
    QTest::newRow("first level") << "p:*.address"
                                 << "somewhere" << QStringList{"p:3"};
    // p:2 and p:3 also hold n = 2, but the pattern other:* keeps only other:1.
    QTest::newRow("the pattern limits the keys") << "other:*.n"
                                                 << "" << QStringList{"other:1"};
}

void DevServerQuery::fieldPathsFollowDots() {
    QFETCH(QString, target);
    QFETCH(QString, value);
    QFETCH(QStringList, keys);
    // Empty means the number 2 (see the data table); any other value is sent as JSON text.
    const json::value expected =
        value.isEmpty() ? json::value(2) : json::value(value.toStdString());
    const json::object answer = call(
        {{"op", "query"}, {"target", target.toStdString()}, {"cmp", "="}, {"value", expected}});
    QCOMPARE(keysOf(answer.at("rows").as_array()), keys);
    if (!keys.isEmpty())
        QVERIFY(answer.at("rows").as_array().at(0).as_object().at("value").is_object());
}

// candidates is the number of keys the plan reads: with an index on name only bob's key (1); a
// prefix scan reads the six p: keys; a full scan reads all 7. A suggestion is expected whenever no
// index exists on the target itself.
void DevServerQuery::explainNamesTheStrategy_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("strategy");
    QTest::addColumn<qint64>("candidates");
    QTest::addColumn<bool>("suggested");
    QTest::newRow("an index on the target") << "p:*.name"
                                            << "p:*.name"
                                            << "INDEX SCAN" << qint64(1) << false;
    // An index on n does not help a query on name, so the planner still scans the prefix.
    QTest::newRow("an index on another field") << "p:*.n"
                                               << "p:*.name"
                                               << "PREFIX SCAN" << qint64(6) << true;
    QTest::newRow("a literal prefix") << ""
                                      << "p:*.name"
                                      << "PREFIX SCAN" << qint64(6) << true;
    // The pattern starts with a wildcard, so there is no literal prefix to narrow the scan and
    // every key is read.
    QTest::newRow("no literal prefix") << ""
                                       << "*:1.name"
                                       << "FULL SCAN" << qint64(7) << true;
}

void DevServerQuery::explainNamesTheStrategy() {
    QFETCH(QString, index);
    QFETCH(QString, target);
    QFETCH(QString, strategy);
    QFETCH(qint64, candidates);
    QFETCH(bool, suggested);
    // An empty index column means the row creates no index.
    if (!index.isEmpty())
        QVERIFY(!hasErrorLine(m_client->exec("index create " + index)));
    const json::object answer =
        call({{"op", "explain"}, {"target", target.toStdString()}, {"cmp", "="}, {"value", "bob"}});
    const json::object &plan = answer.at("plan").as_object();
    QCOMPARE(member(plan, "strategy"), strategy);
    QCOMPARE(integer(plan, "candidates"), candidates);
    // total_keys counts every stored key, the six p: documents plus other:1, whatever the
    // strategy.
    QCOMPARE(integer(plan, "total_keys"), qint64(7));
    // The plan names an index only when it uses one; otherwise the index member is JSON null.
    QCOMPARE(plan.at("index").is_null(), strategy != "INDEX SCAN");
    if (strategy == "INDEX SCAN")
        QCOMPARE(member(plan, "index"), index);
    // The suggestion is the exact command text that would create an index on the target; member
    // returns an empty string when none is given.
    QCOMPARE(member(answer, "suggestion"), suggested ? "index create " + target : QString());
}

void DevServerQuery::theSuggestionCreatesTheIndex() {
    const json::object request{
        {"op", "explain"}, {"target", "p:*.address.city"}, {"cmp", "="}, {"value", "Lyon"}};
    const QString suggestion = member(call(request), "suggestion");
    QVERIFY(!suggestion.isEmpty());
    // An editor account with write access to the default workspace still may not create indexes,
    // as the next check shows.
    m_server->addAccount("ann", "pw", "editor");
    m_server->grantAccess("ann", "default", "write");
    m_server->setDefaultWorkspace("ann", "default");
    auto editor = connectClient(*m_server, "ann", "pw");
    QCOMPARE(editor->exec(suggestion),
             QStringList{"-permission denied: only administrators can create or drop indexes"});
    // 3 keys: p:1, p:2 and p:5 hold address.city; p:3's address is text, and p:4 and p:6 have no
    // address.
    QCOMPARE(m_client->exec(suggestion), QStringList{"+index p:*.address.city created on 3 keys"});
    const json::object after = call(request);
    QCOMPARE(member(after.at("plan").as_object(), "strategy"), QString("INDEX SCAN"));
    // 2 candidates, p:1 and p:5, the two documents in Lyon.
    QCOMPARE(integer(after.at("plan").as_object(), "candidates"), qint64(2));
    // Once the target has an index, the explain answer has no suggestion.
    QVERIFY(after.at("suggestion").is_null());
    QCOMPARE(m_client->exec("index list"), QStringList{"+p:*.address.city (3 keys)"});
    // Running the same suggestion a second time fails, because index names must be unique.
    QCOMPARE(m_client->exec(suggestion),
             QStringList{"-Error: the index p:*.address.city already exists"});
    QCOMPARE(m_client->exec("index drop p:*.address.city"),
             QStringList{"+index p:*.address.city dropped"});
}

void DevServerQuery::indexesFollowWrites() {
    // The result is not checked; the index only has to exist before the writes below.
    m_client->exec("index create p:*.name");
    const auto namesEqual = [this](const char *name) {
        return keysOf(call({{"op", "query"}, {"target", "p:*.name"}, {"cmp", "="}, {"value", name}})
                          .at("rows")
                          .as_array());
    };
    // Overwriting p:2 replaces its document, so the index must drop bob and add zed under the same
    // key.
    call({{"op", "put"}, {"key", "p:2"}, {"value", json::parse(R"({"name": "zed"})")}});
    QCOMPARE(namesEqual("bob"), QStringList{});
    QCOMPARE(namesEqual("zed"), QStringList{"p:2"});
    // Renaming the key must move the index entry from p:2 to p:9.
    m_client->exec("change `p:2` to `p:9`");
    QCOMPARE(namesEqual("zed"), QStringList{"p:9"});
    call({{"op", "del"}, {"key", "p:9"}});
    QCOMPARE(namesEqual("zed"), QStringList{});
    // The key elsewhere does not match p:*, so its document never enters the index even though its
    // name is zed.
    call({{"op", "put"}, {"key", "elsewhere"}, {"value", json::parse(R"({"name": "zed"})")}});
    QCOMPARE(namesEqual("zed"), QStringList{});
}

// queryRefusals matches each error with contains, so some rows give only part of the message.
void DevServerQuery::queryRefusals_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("error");
    QTest::newRow("no target") << R"({"op":"query","cmp":"=","value":1})"
                               << R"(Error: the member "target" is missing)";
    QTest::newRow("target without pattern") << R"({"op":"query","target":".n","value":1})"
                                            << "Error: the target \".n\" has no key pattern";
    QTest::newRow("empty step") << R"({"op":"explain","target":"p:*.a..b","value":1})"
                                << "has an empty step";
    QTest::newRow("unknown comparison") << R"({"op":"query","target":"p:*.n","cmp":"~","value":1})"
                                        << R"(Error: unknown comparison "~")";
    QTest::newRow("negative limit") << R"({"op":"query","target":"p:*.n","value":1,"limit":-1})"
                                    << R"(Error: "limit" must be between)";
}

void DevServerQuery::queryRefusals() {
    QFETCH(QString, request);
    QFETCH(QString, error);
    const json::object answer = call(json::parse(request.toStdString()).as_object());
    // On failure, QVERIFY2 prints the error the server actually returned.
    QVERIFY2(errorOf(answer).contains(error), qPrintable(errorOf(answer)));
}

void DevServerQuery::similarRanksByMetric_data() {
    QTest::addColumn<QString>("metric");
    QTest::addColumn<QStringList>("ranking");
    QTest::addColumn<double>("bestScore");
    // Query [1, 0]: v:a [2, 0] points the same way, v:b [1, 1] at 45 degrees,
    // v:c [0.5, 0] is nearest but short, v:d [-1, 0] the opposite way.
    QTest::newRow("cosine") << "cosine" << QStringList{"v:a", "v:c", "v:b", "v:d"} << 1.0;
    // Dot products with [1, 0]: v:a 2, v:b 1, v:c 0.5, v:d -1.
    QTest::newRow("dot") << "dot" << QStringList{"v:a", "v:b", "v:c", "v:d"} << 2.0;
    // Distances from [1, 0]: v:c 0.5, v:a 1, v:b 1, v:d 2. v:a and v:b tie at 1 and are ordered by
    // key; the best score is the smallest distance, 0.5. Under cosine, v:a and v:c tie at 1 and
    // v:a comes first as well.
    QTest::newRow("l2, nearest first, ties by key")
        << "l2" << QStringList{"v:c", "v:a", "v:b", "v:d"} << 0.5;
}

void DevServerQuery::similarRanksByMetric() {
    QFETCH(QString, metric);
    QFETCH(QStringList, ranking);
    QFETCH(double, bestScore);
    // v:e has three dimensions and v:f holds text, so neither can be compared with the
    // two-dimensional query vector.
    const std::pair<const char *, const char *> vectors[] = {
        {"v:a", "[2, 0]"},  {"v:b", "[1, 1]"},    {"v:c", "[0.5, 0]"},
        {"v:d", "[-1, 0]"}, {"v:e", "[1, 0, 0]"}, {"v:f", "[\"x\", 1]"}};
    for (const auto &[key, vector] : vectors)
        call({{"op", "put"},
              {"key", key},
              {"value", json::object{{"meta", json::object{{"vec", json::parse(vector)}}}}}});
    // v:g stores a plain text with no meta.vec path, so it is skipped as well.
    call({{"op", "put"}, {"key", "v:g"}, {"value", "no vector"}});
    const json::object answer = call({{"op", "similar"},
                                      {"target", "v:*.meta.vec"},
                                      {"vector", json::array{1, 0}},
                                      {"metric", metric.toStdString()},
                                      {"limit", 10}});
    QVERIFY2(errorOf(answer).isEmpty(), qPrintable(errorOf(answer)));
    const json::array &results = answer.at("results").as_array();
    QCOMPARE(keysOf(results), ranking);
    QCOMPARE(real(results.at(0).as_object(), "score"), bestScore);
    QVERIFY(results.at(0).as_object().at("value").is_object());
    // No index exists on v:*.meta.vec, so the answer reports an unindexed search.
    QCOMPARE(answer.at("indexed"), json::value(false));
    // Vectors of another dimension, or that hold no numbers, are not compared.
    QCOMPARE(integer(answer, "compared"), qint64(4));
    const json::object limited = call({{"op", "similar"},
                                       {"target", "v:*.meta.vec"},
                                       {"vector", json::array{1, 0}},
                                       {"metric", metric.toStdString()},
                                       {"limit", 2}});
    // With limit 2 the results are the first two entries of the full ranking, so cutting the list
    // does not change the order.
    QCOMPARE(keysOf(limited.at("results").as_array()), ranking.mid(0, 2));
}

void DevServerQuery::similarUsesAVectorIndex() {
    // The embeddings [1, i] for i = 0..3 turn further from the query [1, 0] as i grows, so doc:0,
    // which points the same way, ranks first.
    for (int i = 0; i < 4; ++i)
        call({{"op", "put"},
              {"key", "doc:" + std::to_string(i)},
              {"value", json::object{{"embedding", json::array{1, i}}}}});
    // doc:plain has no embedding, so the index on doc:*.embedding leaves it out and compared stays
    // at 4.
    call({{"op", "put"}, {"key", "doc:plain"}, {"value", json::object{{"title", "no embedding"}}}});
    QVERIFY(!hasErrorLine(m_client->exec("index create doc:*.embedding")));
    const json::object answer =
        call({{"op", "similar"}, {"target", "doc:*.embedding"}, {"vector", json::array{1, 0}}});
    QCOMPARE(answer.at("indexed"), json::value(true));
    QCOMPARE(integer(answer, "compared"), qint64(4));
    QCOMPARE(keysOf(answer.at("results").as_array()).first(), QString("doc:0"));
    QCOMPARE(member(answer, "metric"), QString("cosine"));
}

void DevServerQuery::similarRefusals_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("error");
    // Both an empty list and a list holding text give the same message.
    QTest::newRow("empty vector") << R"({"op":"similar","target":"v:*.x","vector":[]})"
                                  << "Error: \"vector\" must be a non-empty list of numbers";
    QTest::newRow("vector of text") << R"({"op":"similar","target":"v:*.x","vector":[1,"a"]})"
                                    << "Error: \"vector\" must be a non-empty list of numbers";
    QTest::newRow("no vector") << R"({"op":"similar","target":"v:*.x"})"
                               << R"(Error: the member "vector" is missing)";
    QTest::newRow("unknown metric")
        << R"({"op":"similar","target":"v:*.x","vector":[1],"metric":"jaccard"})"
        << R"(Error: unknown metric "jaccard")";
}

void DevServerQuery::similarRefusals() {
    QFETCH(QString, request);
    QFETCH(QString, error);
    // Only the first error.size() characters are compared, so the expected text must be the start
    // of the server's message.
    QCOMPARE(errorOf(call(json::parse(request.toStdString()).as_object())).left(error.size()),
             error);
}

QTEST_GUILESS_MAIN(DevServerQuery)
#include "tst_devserver_query.moc"
