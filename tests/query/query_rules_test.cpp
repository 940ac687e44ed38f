// The rules of the query screen that need no server: the filter's value
// typing, its target and command preview, the typed and stored query vector,
// the plan card's meaning, the replies read, and the score of a tile.

#include "protocol/vesk_exception.h"
#include "screens/query/filter_rules.h"
#include "screens/query/plan_card.h"
#include "screens/query/query_result_model.h"
#include "screens/query/query_vector.h"

#include <QTest>

using namespace vesk;
namespace bj = vesk::json::bj;

namespace {

// The JSON text of what a rule produced, or its message when it refused.
template <typename F> QString outcome(F &&rule) {
    // Runs the rule once and serialises the JSON value it returns, so 1.5 typed as a number comes
    // back as "1.5E0". A VeskException becomes "refused: " plus its message, which lets one
    // QString column hold either outcome. Any other exception type is not caught and ends the
    // test.
    try {
        return QString::fromStdString(bj::serialize(rule()));
    } catch (const VeskException &e) {
        return QStringLiteral("refused: ") + e.message();
    }
}

// Parses a literal reply into an object. The raw-string JSON in the rows below reaches the readers
// through this helper.
bj::object objectOf(const char *text) {
    return json::parseObject(QByteArray(text));
}

} // namespace

// Data-driven cases for the query screen's helpers. Each slot ending in _data fills a QTest table,
// and the slot of the same name without the suffix fetches that row's columns with QFETCH and
// compares the result of one call. Adding a case therefore needs only a new row, not a new slot.
class QueryRulesTest : public QObject {
    Q_OBJECT

private slots:
    // kind is the value type chosen in the filter, text is what was typed, and sent is the JSON
    // text that typedValue produces or the refusal it gives.
    void typedValue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");

        QTest::newRow("text is sent as typed, spaces kept") << "text"
                                                            << " admin "
                                                            << "\" admin \"";
        QTest::newRow("text holding both quotes needs no quoting") << "text"
                                                                   << "it's \"x\""
                                                                   << "\"it's \\\"x\\\"\"";
        // "42" stays an integer while "1.5" becomes a floating-point value, so the two serialise
        // differently: 42 against 1.5E0.
        QTest::newRow("an integer is an integer") << "number"
                                                  << "42"
                                                  << "42";
        QTest::newRow("a number is read trimmed") << "number"
                                                  << "  -7 "
                                                  << "-7";
        QTest::newRow("a fraction is a floating-point number") << "number"
                                                               << "1.5"
                                                               << "1.5E0";
        QTest::newRow("an exponent reads") << "number"
                                           << "2e3"
                                           << "2E3";
        // This digit string does not fit in 64 bits, yet it is read as a double rather than
        // refused; the nearest double serialises as 1.2345678901234569E23.
        QTest::newRow("an integer beyond 64 bits is still a number") << "number"
                                                                     << "123456789012345678901234"
                                                                     << "1.2345678901234569E23";
        // Letters, blank text, "inf" and hexadecimal all give the same refusal, so number typing
        // accepts neither infinities nor 0x notation.
        QTest::newRow("letters are no number") << "number"
                                               << "abc"
                                               << "refused: Enter a number.";
        QTest::newRow("an empty number is refused") << "number"
                                                    << "  "
                                                    << "refused: Enter a number.";
        QTest::newRow("infinity cannot be sent") << "number"
                                                 << "inf"
                                                 << "refused: Enter a number.";
        QTest::newRow("hex is no number here") << "number"
                                               << "0x1F"
                                               << "refused: Enter a number.";
        QTest::newRow("true is true") << "boolean"
                                      << " true "
                                      << "true";
        // Boolean typing never refuses. After trimming, only the exact lowercase "true" is true,
        // so "True" and "yes" both become false.
        QTest::newRow("True is not true") << "boolean"
                                          << "True"
                                          << "false";
        QTest::newRow("anything else is false") << "boolean"
                                                << "yes"
                                                << "false";
        // With the null kind the typed text is ignored entirely and the value sent is always null.
        QTest::newRow("null ignores the text") << "null"
                                               << "whatever"
                                               << "null";
    }
    // The lambda defers the call into outcome, so a thrown refusal is caught and compared as text.
    void typedValue() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(outcome([&] { return query::typedValue(kind, text); }), sent);
    }

    // targetOf trims both the key pattern and the field, drops one leading point of the field, and
    // joins the two with a single point. For example, " .city" gives "user:*.city".
    void target_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("target");
        QTest::newRow("pattern and field") << "user:*"
                                           << "role"
                                           << "user:*.role";
        QTest::newRow("both trimmed") << "  user:* "
                                      << " role  "
                                      << "user:*.role";
        QTest::newRow("one leading point removed") << "user:*"
                                                   << ".address.city"
                                                   << "user:*.address.city";
        // Only one point is dropped, so "..city" keeps the other and the target becomes
        // "user:*..city".
        QTest::newRow("only one leading point") << "user:*"
                                                << "..city"
                                                << "user:*..city";
        QTest::newRow("the point after trimming") << "user:*"
                                                  << "  .city"
                                                  << "user:*.city";
        QTest::newRow("a point inside stays") << "doc:*"
                                              << "meta.vec"
                                              << "doc:*.meta.vec";
    }
    void target() {
        QFETCH(QString, keys);
        QFETCH(QString, field);
        QFETCH(QString, target);
        QCOMPARE(query::targetOf(keys, field), target);
    }

    // limitOf reads the trimmed text as a whole integer or else returns the fallback. "2.5" with
    // fallback 10 gives 10.
    void limit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fallback");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("a number") << "25" << qint64(100) << qint64(25);
        QTest::newRow("trimmed") << " 7 " << qint64(100) << qint64(7);
        QTest::newRow("letters fall back") << "abc" << qint64(100) << qint64(100);
        QTest::newRow("a fraction is no integer") << "2.5" << qint64(10) << qint64(10);
        QTest::newRow("empty falls back") << "" << qint64(10) << qint64(10);
        // A negative integer is not caught here; -1 passes through unchanged.
        QTest::newRow("a negative integer goes to the server") << "-1" << qint64(100) << qint64(-1);
    }
    void limit() {
        QFETCH(QString, text);
        QFETCH(qint64, fallback);
        QFETCH(qint64, limit);
        QCOMPARE(query::limitOf(text, fallback), limit);
    }

    // commandOf builds the command line shown as a preview. A text value goes in double quotes, or
    // in single quotes when it holds a double quote. Number, boolean and limit text appear as
    // typed, with surrounding spaces trimmed and none of the checks that typedValue or limitOf
    // apply.
    void preview_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("command");
        QTest::newRow("the initial inputs") << "text"
                                            << "admin"
                                            << "100"
                                            << "get where user:*.role = \"admin\" limit 100";
        QTest::newRow("text keeps its spaces inside the quotes")
            << "text"
            << " a b "
            << "100"
            << "get where user:*.role = \" a b \" limit 100";
        QTest::newRow("a double quote takes single quotes")
            << "text"
            << "say \"hi\""
            << "100"
            << "get where user:*.role = 'say \"hi\"' limit 100";
        // When text holds both quote kinds, the preview shows a fixed mark inside double quotes in
        // place of the value.
        QTest::newRow("both quotes cannot be written")
            << "text"
            << "it's \"x\""
            << "100"
            << "get where user:*.role = \"\u2026\" limit 100";
        QTest::newRow("a number as typed, trimmed") << "number"
                                                    << " 4.50 "
                                                    << "100"
                                                    << "get where user:*.role = 4.50 limit 100";
        // An unreadable number still appears in the preview, even though typedValue would refuse
        // it.
        QTest::newRow("a number that does not read is shown anyway")
            << "number"
            << "abc"
            << "100"
            << "get where user:*.role = abc limit 100";
        QTest::newRow("a boolean as typed") << "boolean"
                                            << "True"
                                            << "100"
                                            << "get where user:*.role = True limit 100";
        // The null kind shows the word null whatever value text is kept.
        QTest::newRow("null is the word") << "null"
                                          << "admin"
                                          << "100"
                                          << "get where user:*.role = null limit 100";
        // The limit text is trimmed but not validated, so " abc " shows as "limit abc".
        QTest::newRow("the limit as typed") << "text"
                                            << "admin"
                                            << " abc "
                                            << "get where user:*.role = \"admin\" limit abc";
    }
    void preview() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, limit);
        QFETCH(QString, command);
        QCOMPARE(query::commandOf("user:*.role", "=", kind, value, limit), command);
    }

    // valueTextForKind picks the value text kept after the kind changes. Switching to boolean
    // keeps the exact "true" or "false" and otherwise starts from "true", so "True" becomes
    // "true". Number and null keep the text as it was, so switching back restores it.
    void kindChange_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("boolean after a word starts from true") << "boolean"
                                                               << "admin"
                                                               << "true";
        QTest::newRow("boolean keeps false") << "boolean"
                                             << "false"
                                             << "false";
        QTest::newRow("boolean keeps true") << "boolean"
                                            << "true"
                                            << "true";
        QTest::newRow("boolean does not read True") << "boolean"
                                                    << "True"
                                                    << "true";
        QTest::newRow("number keeps the text") << "number"
                                               << "admin"
                                               << "admin";
        QTest::newRow("null keeps the text for later") << "null"
                                                       << "admin"
                                                       << "admin";
    }
    void kindChange() {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(query::valueTextForKind(kind, before), after);
    }

    // typedVector accepts only a non-empty JSON array whose items are all numbers, with
    // surrounding whitespace allowed. Integers stay integers and fractions become doubles, so [1,
    // 2.5, -3] is sent as [1,2.5E0,-3].
    void typedVector_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        const QString refused = QStringLiteral(
            "refused: The vector is written as a JSON list of numbers, e.g. [0.12, -0.4, 0.9].");
        QTest::newRow("numbers are sent as typed") << "[1, 2.5, -3]"
                                                   << "[1,2.5E0,-3]";
        QTest::newRow("spaces around are fine") << "  [0.5]\n"
                                                << "[5E-1]";
        // Every rejected shape shares one message, whether the list is empty, holds text, null or
        // a nested list, is an object or a bare number, or is not JSON at all.
        QTest::newRow("an empty list") << "[]" << refused;
        QTest::newRow("a text item") << "[1, \"a\"]" << refused;
        QTest::newRow("a nested list") << "[[1]]" << refused;
        QTest::newRow("a null item") << "[1, null]" << refused;
        QTest::newRow("an object") << "{\"v\": [1]}" << refused;
        QTest::newRow("a number alone") << "3" << refused;
        QTest::newRow("no JSON") << "[1, 2" << refused;
        QTest::newRow("nothing typed") << "" << refused;
    }
    void typedVector() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(outcome([&] { return query::typedVector(text); }), sent);
    }

    // storedVector reads a get reply for the key passed in and walks the field path through nested
    // objects. The field is trimmed, one leading point is dropped, and each point-separated part
    // names an object member. "meta.vec" therefore reaches [1,2], while "v.0" fails because lists
    // are not indexed. A path that ends on an object, such as "meta", is refused.
    void storedVector_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("vector");
        const char *nested = R"({"found": true, "value": {"meta": {"vec": [1, 2]}, "v": [3]}})";
        QTest::newRow("a top-level field") << nested << "v"
                                           << "[3]";
        QTest::newRow("a nested field") << nested << "meta.vec"
                                        << "[1,2]";
        QTest::newRow("a leading point is removed") << nested << ".meta.vec"
                                                    << "[1,2]";
        QTest::newRow("trimmed") << nested << "  meta.vec "
                                 << "[1,2]";
        QTest::newRow("an object is no vector")
            << nested << " meta"
            << "refused: \"doc:42\" has no vector in the field \"meta\".";
        QTest::newRow("a missing member")
            << nested << "meta.x"
            << "refused: \"doc:42\" has no vector in the field \"meta.x\".";
        QTest::newRow("through a list is no path")
            << nested << "v.0"
            << "refused: \"doc:42\" has no vector in the field \"v.0\".";
        // Unlike typedVector, a stored list is returned without checking its items, so ["a",null]
        // is sent as it is.
        QTest::newRow("a stored list is sent whatever its items")
            << R"({"found": true, "value": {"v": ["a", null]}})"
            << "v"
            << "[\"a\",null]";
        QTest::newRow("a document that is a list has no field")
            << R"({"found": true, "value": [1, 2]})"
            << "v"
            << "refused: \"doc:42\" has no vector in the field \"v\".";
        QTest::newRow("a key that does not exist") << R"({"found": false, "key": "doc:42"})"
                                                   << "v"
                                                   << "refused: The key \"doc:42\" does not exist.";
        // found must be exactly the boolean true; the number 1 counts as missing. The key in the
        // message comes from the argument, since this reply carries no key.
        QTest::newRow("found must be true, not truthy")
            << R"({"found": 1, "value": {"v": [1]}})"
            << "v"
            << "refused: The key \"doc:42\" does not exist.";
    }
    void storedVector() {
        QFETCH(QString, reply);
        QFETCH(QString, field);
        QFETCH(QString, vector);
        // The reply column is a QString, so it is turned back into UTF-8 bytes for the parser. The
        // parsed object outlives the lambda that reads it.
        const bj::object object = objectOf(reply.toUtf8().constData());
        QCOMPARE(outcome([&] { return query::storedVector(object, "doc:42", field); }), vector);
    }

    // Each row passes a parsed explain reply to a fresh PlanCard. The strategy sets the scan kind:
    // INDEX SCAN is Index with the bolt icon, PREFIX SCAN is Prefix, and any other strategy is
    // Other; both of those use the search icon. The examined line shows candidates and total_keys
    // as their JSON text.
    void planCard_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("scan");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("examined");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("recommend");

        const QString noIndex = QStringLiteral("No index on this field: every key of the pattern "
                                               "is examined. An index makes this query instant.");
        QTest::newRow("an index answers")
            << R"({"plan": {"strategy": "INDEX SCAN", "candidates": 3, "total_keys": 120,
                  "index": "order:*.status"}, "suggestion": null})"
            << true << int(PlanCard::Scan::Index) << "bolt"
            << "3 of 120 keys examined"
            << "Answered from the index order:*.status: only matching documents are read." << false
            << false;
        QTest::newRow("a prefix scan, the administrator may create the index")
            << R"({"plan": {"strategy": "PREFIX SCAN", "candidates": 12, "total_keys": 120},
                  "suggestion": "index create user:*.role"})"
            << true << int(PlanCard::Scan::Prefix) << "search"
            << "12 of 120 keys examined" << noIndex << true << false;
        // With a suggestion present, an administrator gets canCreateIndex, while any other user
        // gets recommendsIndex instead.
        QTest::newRow("a prefix scan, others are told to ask")
            << R"({"plan": {"strategy": "PREFIX SCAN", "candidates": 12, "total_keys": 120,
                  "index": null}, "suggestion": "index create user:*.role"})"
            << false << int(PlanCard::Scan::Prefix) << "search"
            << "12 of 120 keys examined" << noIndex << false << true;
        QTest::newRow("any other strategy is an error colour")
            << R"({"plan": {"strategy": "FULL SCAN", "candidates": 120, "total_keys": 120}})"
            << true << int(PlanCard::Scan::Other) << "search"
            << "120 of 120 keys examined" << noIndex << false << false;
        // candidates and total_keys are not checked to be numbers; 2.5 and "many" appear verbatim
        // in the examined line.
        QTest::newRow("numbers are shown as they come")
            << R"({"plan": {"strategy": "FULL SCAN", "candidates": 2.5, "total_keys": "many"}})"
            << false << int(PlanCard::Scan::Other) << "search"
            << "2.5 of many keys examined" << noIndex << false << false;
    }
    void planCard() {
        QFETCH(QString, reply);
        QFETCH(bool, admin);
        QFETCH(int, scan);
        QFETCH(QString, icon);
        QFETCH(QString, examined);
        QFETCH(QString, detail);
        QFETCH(bool, create);
        QFETCH(bool, recommend);
        // A new card reports shown() false until show is called. These rows set the admin role
        // before show.
        PlanCard card;
        QVERIFY(!card.shown());
        card.setAdmin(admin);
        card.show(query::readExplain(objectOf(reply.toUtf8().constData())));
        QVERIFY(card.shown());
        QCOMPARE(int(card.scan()), scan);
        QCOMPARE(card.icon(), icon);
        QCOMPARE(card.examined(), examined);
        QCOMPARE(card.detail(), detail);
        QCOMPARE(card.canCreateIndex(), create);
        QCOMPARE(card.recommendsIndex(), recommend);
    }

    // Each reader refuses a reply that lacks its required member or has it with the wrong JSON
    // type, with a message naming the call. The call column picks which reader runs.
    void malformedReplies_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("explain without a plan") << "explain"
                                                << R"({"suggestion": null})"
                                                << "The server's explain reply has no plan.";
        // A missing suggestion is accepted, as the FULL SCAN rows show, but one that is present
        // must be text.
        QTest::newRow("a suggestion that is no text")
            << "explain"
            << R"({"plan": {}, "suggestion": 3})"
            << "The server's explain reply has a \"suggestion\" that is not text.";
        QTest::newRow("query without rows") << "query"
                                            << R"({"count": 0})"
                                            << "The server's query reply has no rows.";
        QTest::newRow("rows that are no list")
            << "query"
            << R"({"rows": {}})"
            << "The server's query reply has a \"rows\" that is not a list.";
        QTest::newRow("a row that is no object")
            << "query"
            << R"({"rows": [1]})"
            << "The server's query reply lists a document that is not an object.";
        QTest::newRow("a row without a key")
            << "query"
            << R"({"rows": [{"value": 1}]})"
            << "The server's query reply lists a document without a key.";
        QTest::newRow("similar results that are no list")
            << "similar"
            << R"({"results": 5})"
            << "The server's similar reply has a \"results\" that is not a list.";
    }
    void malformedReplies() {
        QFETCH(QString, call);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        const bj::object object = objectOf(reply.toUtf8().constData());
        // Reaching QFAIL means the reader returned normally, which these rows treat as a failure;
        // a VeskException is the expected path.
        try {
            if (call == u"explain")
                query::readExplain(object);
            else if (call == u"query")
                query::readRows(object);
            else
                query::readSimilar(object);
            QFAIL("the reply was taken");
        } catch (const VeskException &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // readSimilar keeps compared as its JSON text, so 24 becomes "24". A score that is not a
    // number becomes an empty optional instead of a refusal.
    void similarReply() {
        const bj::object object = objectOf(R"({"indexed": true, "compared": 24,
            "results": [{"key": "doc:1", "value": {"t": 1}, "score": 0.5},
                        {"key": "doc:2", "value": null, "score": "high"}]})");
        const query::SimilarReply reply = query::readSimilar(object);
        QVERIFY(reply.indexed);
        QCOMPARE(reply.compared, QStringLiteral("24"));
        QCOMPARE(reply.results.size(), 2);
        QCOMPARE(reply.results[0].key, QStringLiteral("doc:1"));
        QCOMPARE(reply.results[0].score, std::optional<double>(0.5));
        // A score that is no number leaves that tile without one.
        QVERIFY(!reply.results[1].score);

        // A reply without results gives an empty list rather than a refusal, and indexed false is
        // read as given.
        const query::SimilarReply none = query::readSimilar(objectOf(R"({"indexed": false})"));
        QVERIFY(none.results.isEmpty());
        QVERIFY(!none.indexed);
    }

    // scoreText prints four decimals with rounding, so 0.99996 shows as 1.0000. barOf clamps the
    // score to the range 0 to 1 without rounding and keeps 0.99996 as it is.
    void tileScore_data() {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("bar");
        QTest::newRow("above one is a full bar") << 1.2 << "1.2000" << 1.0;
        QTest::newRow("below zero is an empty bar") << -0.25 << "-0.2500" << 0.0;
        QTest::newRow("between fills its share") << 0.87654 << "0.8765" << 0.87654;
        QTest::newRow("four digits are rounded") << 0.99996 << "1.0000" << 0.99996;
    }
    void tileScore() {
        QFETCH(double, score);
        QFETCH(QString, text);
        QFETCH(double, bar);
        QCOMPARE(QueryResultModel::scoreText(score), text);
        QCOMPARE(QueryResultModel::barOf(score), bar);
        // Without a score the text is empty, and this holds for every row.
        QCOMPARE(QueryResultModel::scoreText(std::nullopt), QString());
    }

    // Bars appear only after setScoreBars(true), and only on rows that carry a score.
    // DescriptionRole gives "Score" followed by the four-decimal text.
    void barsFollowTheMetric() {
        QueryResultModel model;
        // Each result is a key, a shared parsed value and an optional score; doc:2 has no score.
        model.setResults({{"doc:1", std::make_shared<const bj::value>(1), 0.5},
                          {"doc:2", std::make_shared<const bj::value>(2), std::nullopt}});
        const auto barShown = [&](int row) {
            return model.data(model.index(row), QueryResultModel::BarShownRole).toBool();
        };
        QVERIFY(!barShown(0));
        model.setScoreBars(true);
        QVERIFY(barShown(0));
        QVERIFY(!barShown(1)); // no score, no bar
        QCOMPARE(model.data(model.index(0), QueryResultModel::DescriptionRole).toString(),
                 QStringLiteral("Score 0.5000"));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(QueryRulesTest)
#include "query_rules_test.moc"
