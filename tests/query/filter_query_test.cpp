// The filter query's state: the requests of Run and Explain, what they show,
// the validation that sends nothing, the failures that keep the earlier plan
// and results, the recommended index created by an administrator and the
// plan it changes, and two runs answered in the order they were started.

#include "query_fixture.h"

#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;
namespace bj = vesk::json::bj;

namespace {

// Runs a Run, or an Explain when explainOnly is set, to completion by blocking on its task, so the
// state can be checked right after.
void runAndWait(FilterQueryState &filter, bool explainOnly = false) {
    vesk::waitFor(filter.runTask(explainOnly));
}

} // namespace

// One demo development server is shared by all server-backed slots, with an administrator session
// and a non-administrator session on it. Slots that must see or script the wire use a ScriptedPeer
// instead.
class FilterQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Session with the default login, which initTestCase requires to be an administrator.
    std::unique_ptr<Session> m_admin;
    // Session of the demo user ann, required not to be an administrator. The recommendation and
    // refused-index slots use it.
    std::unique_ptr<Session> m_editor;

private slots:
    void initTestCase() {
        DevServer::Options options;
        // Demo data supplies the users and orders that the server-backed slots query.
        options.demo = true;
        m_server = startServer(options);
        m_admin = sessionOn(m_server->port());
        m_editor = sessionOn(m_server->port(), "ann", devserver::kDemoAnnPassword);
        QVERIFY(m_admin->isAdmin());
        QVERIFY(!m_editor->isAdmin());
    }
    void cleanupTestCase() {
        // Sessions go before the server they are connected to.
        m_editor.reset();
        m_admin.reset();
        m_server.reset();
    }

    // --- The requests --------------------------------------------------------

    void runSendsExplainThenQuery() {
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        FilterQueryState filter;
        filter.setSession(session.get());
        // The default form: key pattern user:*, field role, comparison =, text value admin, limit
        // 100.
        QCOMPARE(filter.command(), QStringLiteral("get where user:*.role = \"admin\" limit 100"));

        filter.run();
        QVERIFY(filter.running());
        QVERIFY(peer.waitForRequests(1));
        // The explain goes out first as an opcode-8 request, and its JSON carries no limit.
        QCOMPARE(peer.requests()[0].opcode, quint16(8));
        QCOMPARE(
            textOf(callOf(peer.requests()[0])),
            QStringLiteral(R"({"op":"explain","target":"user:*.role","cmp":"=","value":"admin"})"));
        // The query is sent only once the explain is answered. It has the same target, comparison
        // and value, plus the limit.
        peer.reply(0, R"({"plan": {"strategy": "PREFIX SCAN", "candidates": 12,
                          "total_keys": 60}, "suggestion": "index create user:*.role"})");
        QVERIFY(peer.waitForRequests(2));
        QCOMPARE(
            textOf(callOf(peer.requests()[1])),
            QStringLiteral(
                R"({"op":"query","target":"user:*.role","cmp":"=","value":"admin","limit":100})"));
        // Nothing shows before both answers are in.
        QVERIFY(!filter.plan()->shown());
        // Plan and rows appear together only when the rows reply arrives; one row gives the
        // singular heading.
        peer.reply(0, R"({"rows": [{"key": "user:1", "value": {"role": "admin"}}]})");
        QTRY_VERIFY(!filter.running());
        QVERIFY(filter.plan()->shown());
        QCOMPARE(filter.plan()->suggestion(), QStringLiteral("index create user:*.role"));
        QVERIFY(filter.hasRows());
        QCOMPARE(filter.rowsHeading(), QStringLiteral("1 document"));
        QCOMPARE(keysOf(*filter.results()), QStringList{"user:1"});
    }

    // Rows trace how the value kind turns the typed text into the JSON sent. A fraction is sent as
    // 1.5E0, and text with both quote kinds is JSON-escaped. A limit that does not read falls back
    // to 100, and a padded one is trimmed.
    void requestsCarryTheTypedValue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("sentValue");
        QTest::addColumn<qint64>("sentLimit");
        QTest::newRow("an integer") << "number"
                                    << "42"
                                    << "100"
                                    << "42" << qint64(100);
        QTest::newRow("a fraction") << "number"
                                    << "1.5"
                                    << "100"
                                    << "1.5E0" << qint64(100);
        QTest::newRow("a value with both quotes is sent as typed")
            << "text"
            << "it's \"x\""
            << "100"
            << "\"it's \\\"x\\\"\"" << qint64(100);
        // With the boolean kind, the text True is sent as false.
        QTest::newRow("a boolean typed True") << "boolean"
                                              << "True"
                                              << "100"
                                              << "false" << qint64(100);
        // The null kind sends null whatever the text says.
        QTest::newRow("null") << "null"
                              << "admin"
                              << "100"
                              << "null" << qint64(100);
        QTest::newRow("a limit of letters sends 100") << "text"
                                                      << "x"
                                                      << "abc"
                                                      << R"("x")" << qint64(100);
        QTest::newRow("a limit trimmed") << "text"
                                         << "x"
                                         << " 5 "
                                         << R"("x")" << qint64(5);
    }
    void requestsCarryTheTypedValue() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, limit);
        QFETCH(QString, sentValue);
        QFETCH(qint64, sentLimit);
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        FilterQueryState filter;
        filter.setSession(session.get());
        filter.setValueKind(kind);
        filter.setValueText(value); // after the kind, which may replace the text
        filter.setLimitText(limit);
        filter.run();
        QVERIFY(peer.waitForRequests(1));
        const bj::object explained = callOf(peer.requests()[0]);
        // Explain and query must carry the same value; only the query's limit is checked against
        // sentLimit.
        QCOMPARE(textOf(explained.at("value")), sentValue);
        peer.reply(0, R"({"plan": {}})");
        QVERIFY(peer.waitForRequests(2));
        const bj::object queried = callOf(peer.requests()[1]);
        QCOMPARE(textOf(queried.at("value")), sentValue);
        QCOMPARE(queried.at("limit").to_number<qint64>(), sentLimit);
        peer.reply(0, R"({"rows": []})");
        QTRY_VERIFY(!filter.running());
    }

    // --- Validation sends nothing --------------------------------------------

    void invalidInputsSendNothing_data() {
        // Each row is rejected locally with the shown error. The number is checked before the
        // pattern and field, so a blank pattern with a bad number still reports the number.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("a number that does not read") << "user:*"
                                                     << "age"
                                                     << "number"
                                                     << "abc"
                                                     << "Enter a number.";
        QTest::newRow("the number is read before the pattern") << "  "
                                                               << "age"
                                                               << "number"
                                                               << "abc"
                                                               << "Enter a number.";
        QTest::newRow("no key pattern") << "  "
                                        << "role"
                                        << "text"
                                        << "admin"
                                        << "Give both a key pattern and a field.";
        QTest::newRow("no field") << "user:*"
                                  << " "
                                  << "text"
                                  << "admin"
                                  << "Give both a key pattern and a field.";
    }
    void invalidInputsSendNothing() {
        QFETCH(QString, keys);
        QFETCH(QString, field);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, error);
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        FilterQueryState filter;
        filter.setSession(session.get());
        filter.setKeyPattern(keys);
        filter.setField(field);
        filter.setValueKind(kind);
        filter.setValueText(value);
        // Run and Explain validate alike: the error shows, nothing is left running and nothing is
        // pending on the client.
        for (const bool explainOnly : {false, true}) {
            runAndWait(filter, explainOnly);
            QCOMPARE(filter.error(), error);
            QVERIFY(!filter.running());
            QCOMPARE(session->client()->pendingCount(), 0);
        }
        // No request ever reached the peer over both attempts.
        QVERIFY(peer.requests().isEmpty());
    }

    // --- Against the development server ---------------------------------------

    void theAdministratorsAreFound() {
        // Against the demo data the default filter finds three administrators by prefix scan. It
        // suggests an index the administrator may create.
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        runAndWait(filter);
        QVERIFY2(!filter.hasError(), qPrintable(filter.error()));
        QCOMPARE(filter.rowsHeading(), QStringLiteral("3 documents"));
        for (const query::ResultRow &row : filter.results()->rows()) {
            QVERIFY(row.key.startsWith("user:"));
            QCOMPARE(textOf(row.value->as_object().at("role")), QStringLiteral("\"admin\""));
            // Rows of a filter query carry no score.
            QVERIFY(!row.score);
        }
        PlanCard *plan = filter.plan();
        QCOMPARE(plan->strategy(), QStringLiteral("PREFIX SCAN"));
        QCOMPARE(plan->scan(), PlanCard::Scan::Prefix);
        QVERIFY(plan->examined().endsWith(" keys examined"));
        QVERIFY(plan->detail().startsWith("No index on this field"));
        QCOMPARE(plan->suggestion(), QStringLiteral("index create user:*.role"));
        QVERIFY(plan->canCreateIndex());
        QVERIFY(!plan->recommendsIndex());
    }

    void explainAloneShowsNoResults() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        // Explain alone shows a plan but leaves the results empty and hasRows false.
        runAndWait(filter, true);
        QVERIFY(filter.plan()->shown());
        QVERIFY(!filter.hasRows());
        QCOMPARE(filter.results()->rowCount(), 0);

        // After a Run, an Explain keeps the rows it found.
        runAndWait(filter);
        const QStringList found = keysOf(*filter.results());
        // This value would match nothing, yet the Explain leaves the earlier Run's rows in place.
        filter.setValueText("nobody");
        runAndWait(filter, true);
        QVERIFY(filter.hasRows());
        QCOMPARE(keysOf(*filter.results()), found);
    }

    void noMatchIsAnEmptyResult() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        filter.setValueText("nobody");
        runAndWait(filter);
        // A Run with no matches still has rows, an empty list, so the heading reads 0 documents.
        QVERIFY(filter.hasRows());
        QCOMPARE(filter.results()->rowCount(), 0);
        QCOMPARE(filter.rowsHeading(), QStringLiteral("0 documents"));
    }

    void othersAreToldToAsk() {
        FilterQueryState filter;
        filter.setSession(m_editor.get());
        runAndWait(filter, true);
        // A non-administrator is told to ask for the index instead of being offered to create it.
        QVERIFY(filter.plan()->recommendsIndex());
        QVERIFY(!filter.plan()->canCreateIndex());
    }

    void aQueryFailingAfterItsExplainChangesNothing() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        runAndWait(filter);
        const QStringList found = keysOf(*filter.results());
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("PREFIX SCAN"));

        // The indexed field explains as an index scan; the server then refuses
        // the limit of the query.
        filter.setKeyPattern("order:*");
        filter.setField("status");
        filter.setValueText("shipped");
        // order:*.status is indexed, so its explain succeeds. The limit of -1 then makes the
        // server refuse the query.
        filter.setLimitText("-1");
        // The spy shows the successful explain is not applied either: plan and rows change only
        // after both answers.
        QSignalSpy plans(filter.plan(), &PlanCard::changed);
        runAndWait(filter);
        QVERIFY(filter.hasError());
        // The server's message is shown without an Error: prefix and names the limit.
        QVERIFY2(!filter.error().startsWith("Error: "), qPrintable(filter.error()));
        QVERIFY2(filter.error().contains("limit"), qPrintable(filter.error()));
        QCOMPARE(plans.count(), 0);
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("PREFIX SCAN"));
        QCOMPARE(keysOf(*filter.results()), found);
        QVERIFY(!filter.running());

        // The next run that succeeds clears the error.
        filter.setLimitText("100");
        // The first run that succeeds clears the error and shows the index-scan plan with the bolt
        // icon.
        runAndWait(filter);
        QVERIFY(!filter.hasError());
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("INDEX SCAN"));
        QCOMPARE(filter.plan()->scan(), PlanCard::Scan::Index);
        QCOMPARE(filter.plan()->icon(), QStringLiteral("bolt"));
        QVERIFY(!filter.plan()->canCreateIndex());
    }

    void aRefusedExplainKeepsTheEarlierPlan() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        runAndWait(filter);
        const QStringList found = keysOf(*filter.results());
        filter.setKeyPattern("user:*");
        filter.setField("role");
        filter.setComparison(">");
        // The filter is changed and its session switched to bob's, so the server refuses the
        // request and the plan and rows from the admin's run must stay.
        filter.setValueKind("null");
        // A refusal from the server: bob cannot read this workspace at all.
        std::unique_ptr<Session> bob =
            sessionOn(m_server->port(), "bob", devserver::kDemoBobPassword);
        filter.setSession(bob.get());
        runAndWait(filter);
        QVERIFY(filter.hasError());
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("PREFIX SCAN"));
        QCOMPARE(keysOf(*filter.results()), found);
    }

    void creatingTheIndexChangesThePlan() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        // A field written with a leading dot joins the key pattern without a second dot, as the
        // suggestion shows.
        filter.setField(".address.city");
        filter.setValueText("Lyon");
        runAndWait(filter, true);
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("PREFIX SCAN"));
        QCOMPARE(filter.plan()->suggestion(), QStringLiteral("index create user:*.address.city"));
        // The revision is noted so the index creation can be shown to raise it.
        const int revision = m_admin->revision();

        // Creates the suggested index and explains again, so the plan becomes an index scan
        // without a Run. The index stays on the shared server for later slots.
        vesk::waitFor(filter.createIndexTask());
        QCOMPARE(filter.plan()->strategy(), QStringLiteral("INDEX SCAN"));
        QCOMPARE(filter.plan()->detail(),
                 QStringLiteral("Answered from the index user:*.address.city: only matching "
                                "documents are read."));
        QVERIFY(!filter.plan()->canCreateIndex());
        QVERIFY(!filter.hasRows()); // an Explain, not a Run
        QVERIFY(m_admin->revision() > revision);
        const QString listed = vesk::waitFor(m_admin->run("index list")).text();
        // The index also shows in the server's own index list.
        QVERIFY2(listed.contains("user:*.address.city"), qPrintable(listed));
    }

    void aRefusedIndexKeepsThePlan() {
        FilterQueryState filter;
        filter.setSession(m_editor.get());
        // The editor gets an index recommendation for tags, not an offer to create one.
        filter.setField("tags");
        runAndWait(filter, true);
        QVERIFY(filter.plan()->recommendsIndex());
        // Only administrators create indexes; the editor's attempt is refused
        // and nothing is explained again.
        QSignalSpy plans(filter.plan(), &PlanCard::changed);
        vesk::waitFor(filter.createIndexTask());
        QCOMPARE(plans.count(), 0);
        QVERIFY(filter.plan()->recommendsIndex());
    }

    void twoRunsAreAnsweredInTheOrderStarted() {
        FilterQueryState filter;
        filter.setSession(m_admin.get());
        // The second run starts while the first is still in flight. Its results are the ones left
        // because answers apply in the order the runs started.
        filter.run();
        filter.setValueText("editor");
        filter.run(); // Enter in the value field is not held back by a run
        QVERIFY(filter.running());
        // Connected after both runs started, the spy counts only the drop of running.
        QSignalSpy running(&filter, &FilterQueryState::runningChanged);
        QTRY_VERIFY(!filter.running());
        QCOMPARE(running.count(), 1); // it stayed on until the second ended
        QVERIFY(!filter.results()->rows().isEmpty());
        // Every row matches the second run's value, editor, not the first run's admin.
        for (const query::ResultRow &row : filter.results()->rows())
            QCOMPARE(textOf(row.value->as_object().at("role")), QStringLiteral("\"editor\""));
    }

    void aMalformedReplyIsAnError() {
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        FilterQueryState filter;
        filter.setSession(session.get());
        filter.run();
        QVERIFY(peer.waitForRequests(1));
        // The plan reply is valid; the rows reply lists a document without a key.
        peer.reply(0, R"({"plan": {"strategy": "FULL SCAN"}})");
        QVERIFY(peer.waitForRequests(2));
        peer.reply(0, R"({"rows": [{"value": 1}]})");
        QTRY_VERIFY(!filter.running());
        // The malformed rows reply fails the whole run, so even the valid plan is not shown.
        QCOMPARE(filter.error(),
                 QStringLiteral("The server's query reply lists a document without a key."));
        QVERIFY(!filter.plan()->shown());
        QVERIFY(!filter.hasRows());
    }

    void theViewGoingAwayMidRunIsHarmless() {
        ScriptedPeer peer;
        std::unique_ptr<Session> session = sessionOnPeer(peer);
        // The state is deleted while its explain waits. The late answer must still be taken off
        // the client so nothing stays pending.
        auto *filter = new FilterQueryState;
        filter->setSession(session.get());
        filter->run();
        QVERIFY(peer.waitForRequests(1));
        delete filter;
        peer.reply(0, R"({"plan": {}})");
        QTRY_COMPARE(session->client()->pendingCount(), 0);
    }
};

QTEST_MAIN(FilterQueryTest)
#include "filter_query_test.moc"
