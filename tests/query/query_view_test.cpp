// The query screen as it runs: the real views in the home shell under the
// offscreen platform, on a development server with the sample data. Enter in
// every input runs its view, Ctrl+Enter runs the view on screen, the
// selectors are reached with Tab and moved with the arrows, both views keep
// their inputs and results, and a screen reader finds every input by its
// caption, the plan card's lines, the result count and each tile by its key
// with its score.

#include "devserver/dev_server.h"
#include "gui/gui_support.h"
#include "screens/query/query_screen_state.h"
#include "screens/server_fixture.h"
#include "support/accessibility_walker.h"

#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;

// Drives the query screen through the keyboard and the accessibility tree, against a live
// development server loaded with the demo data. initTestCase starts the server, sizes the window,
// connects, waits for the home shell, opens the query page and keeps the QueryScreenState it finds
// by name. Every test then shares that one window, server and state. init only puts the screen
// back on the filter view, so inputs and results left by one test are still there in the next.
// Keys go to the window, so they reach whichever item holds active focus.
class QueryViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<AppWindow> m_window;
    // Found by object name once the query page has loaded. It stays null until then, so init and
    // every test depend on initTestCase having passed.
    QueryScreenState *m_query = nullptr;

    const AppWindow &w() const { return *m_window; }

    // Returns the editing item inside a labelled input, read from its field property. It is null
    // when no such input is found, so callers that dereference it without a check assume the input
    // is shown.
    QQuickItem *fieldOf(const QString &input) const {
        QQuickItem *item = w().item(input);
        return item ? item->property("field").value<QQuickItem *>() : nullptr;
    }

    // The key is clicked on the window, not on an item, so it goes to whatever holds active focus.
    // Modifiers default to none.
    void press(int key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(w().window(), Qt::Key(key), modifiers);
    }

private slots:
    void initTestCase() {
        actAsScreenReader();
        DevServer::Options options;
        // The demo option gives the server the sample data that the expected counts and keys
        // below, such as the 3 documents and doc:5, are checked against.
        options.demo = true;
        m_server = startServer(options);
        m_window = std::make_unique<AppWindow>();
        m_window->window()->resize(1360, 840);
        // vesk::waitFor blocks until the connection to the local server's port is made, and only
        // then is the app state attached to the window.
        ConnectRequest request{"127.0.0.1", m_server->port(), "vesk", {}, false, {}};
        m_window->app()->attach(vesk::waitFor(VeskStudioAppState::connectToServer(request)));
        // Each wait gives up after 5 seconds. The screen state is searched for only after the
        // click on nav_query, because the query page is built by that navigation.
        QVERIFY(QTest::qWaitFor([&] { return w().shows("homeShell"); }, 5000));
        w().click("nav_query");
        QVERIFY(QTest::qWaitFor(
            [&] { return (m_query = named<QueryScreenState>(w(), "queryState")) != nullptr; },
            5000));
        // The wait ends only once the filter view is shown, so its inputs exist before the first
        // test looks them up.
        QVERIFY(QTest::qWaitFor([&] { return w().shows("filterQuery"); }, 5000));
    }
    void cleanupTestCase() {
        // Torn down in reverse order of creation: the window and its session go while the server
        // is still running.
        m_window.reset();
        m_server.reset();
    }
    // Only the view is reset. Key pattern, field, value and results carry over from the test
    // before.
    void init() { m_query->setView("filter"); }

    void theHeaderNamesTheWorkspace() {
        QCOMPARE(m_query->subtitle(),
                 QStringLiteral("Search the documents of the workspace \"default\""));
        QVERIFY(w().shows("viewSelector_filter"));
        QVERIFY(w().shows("viewSelector_similar"));
    }

    // One row for each filter input, named as the window knows it.
    void enterInAnyFilterInputRuns_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("keys") << "keysInput";
        QTest::newRow("field") << "fieldInput";
        QTest::newRow("value") << "valueInput";
        QTest::newRow("limit") << "limitInput";
    }
    // The PlanCard's changed signal marks a finished run. The spy is made before Enter so that
    // emission cannot be missed. With the state the earlier tests leave, the sample data yields 3
    // documents.
    void enterInAnyFilterInputRuns() {
        QFETCH(QString, input);
        FilterQueryState *filter = m_query->filter();
        QSignalSpy plans(filter->plan(), &PlanCard::changed);
        QQuickItem *field = fieldOf(input);
        QVERIFY(field);
        field->forceActiveFocus();
        press(Qt::Key_Return);
        QVERIFY(plans.wait(5000));
        // The plan can change before the run has fully ended, so running is polled until false
        // before the rows are read.
        QTRY_VERIFY(!filter->running());
        QVERIFY(filter->hasRows());
        QVERIFY(w().shows("rowsHeading"));
        QCOMPARE(w().textOf("rowsHeading"), QStringLiteral("3 documents"));
    }

    void enterInAnySimilarInputSearches_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("keys") << "similarKeysInput";
        QTest::newRow("vector field") << "vectorFieldInput";
        QTest::newRow("results") << "resultsInput";
        QTest::newRow("document key") << "documentKeyInput";
    }
    // The view is switched first, because init leaves the filter view. The key is set in code, so
    // every input runs the same search from doc:5. A document is nearest to itself, so doc:5 must
    // come first.
    void enterInAnySimilarInputSearches() {
        QFETCH(QString, input);
        m_query->setView("similar");
        QVERIFY(QTest::qWaitFor([&] { return w().shows("similarQuery"); }, 5000));
        SimilarQueryState *similar = m_query->similar();
        similar->setDocumentKey("doc:5");
        QSignalSpy replies(similar, &SimilarQueryState::replyChanged);
        fieldOf(input)->forceActiveFocus();
        press(Qt::Key_Return);
        QVERIFY(replies.wait(5000));
        QCOMPARE(similar->results()->rows().front().key, QStringLiteral("doc:5"));
    }

    // Focus is on the view selector, not on an input, so Ctrl+Enter must work from anywhere on the
    // screen. The similar spy staying at 0 shows that only the filter view ran.
    void ctrlEnterRunsTheViewOnScreen() {
        w().item("viewSelector_filter")->forceActiveFocus();
        QSignalSpy plans(m_query->filter()->plan(), &PlanCard::changed);
        QSignalSpy replies(m_query->similar(), &SimilarQueryState::replyChanged);
        press(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(plans.wait(5000));
        QCOMPARE(replies.count(), 0);

        // The key is set after the view changes. doc:7 must head the results because a document is
        // its own nearest match.
        m_query->setView("similar");
        m_query->similar()->setDocumentKey("doc:7");
        QTRY_VERIFY(w().shows("similarQuery"));
        w().item("viewSelector_similar")->forceActiveFocus();
        press(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(replies.wait(5000));
        QCOMPARE(m_query->similar()->results()->rows().front().key, QStringLiteral("doc:7"));
    }

    void selectorsAreReachedWithTabAndMovedWithArrows() {
        // From the field input, Tab reaches the operator selector.
        fieldOf("fieldInput")->forceActiveFocus();
        press(Qt::Key_Tab);
        QQuickItem *equal = w().item("operatorSelector_=");
        QTRY_VERIFY(equal->hasActiveFocus());
        // Each arrow changes the comparison at once, and focus moves to the newly checked button,
        // as the focus check on != shows.
        press(Qt::Key_Right);
        QCOMPARE(m_query->filter()->comparison(), QStringLiteral("!="));
        QVERIFY(w().item("operatorSelector_!=")->hasActiveFocus());
        press(Qt::Key_Left);
        QCOMPARE(m_query->filter()->comparison(), QStringLiteral("="));

        // The view selector: Right shows the similarity view.
        w().item("viewSelector_filter")->forceActiveFocus();
        press(Qt::Key_Right);
        QCOMPARE(m_query->view(), QStringLiteral("similar"));
        QTRY_VERIFY(w().shows("similarQuery"));
        QVERIFY(!w().shows("filterQuery"));
        // Left goes back to the filter view, leaving the screen where init would put it anyway.
        press(Qt::Key_Left);
        QCOMPARE(m_query->view(), QStringLiteral("filter"));
    }

    // The null kind takes no value, so the value input is hidden and the preview ends in a bare
    // null. Pattern, field and limit are whatever the state holds at this point.
    void theKindSelectorHidesTheValueForNull() {
        FilterQueryState *filter = m_query->filter();
        w().click("kindSelector_null");
        QCOMPARE(filter->valueKind(), QStringLiteral("null"));
        QTRY_VERIFY(!w().shows("valueInput"));
        QCOMPARE(w().textOf("commandPreview"),
                 QStringLiteral("get where user:*.role = null limit 100"));
        // The value text survives while it is hidden: the next test's preview still shows "admin".
        w().click("kindSelector_text");
        QTRY_VERIFY(w().shows("valueInput"));
    }

    void theViewsKeepTheirInputsAndResults() {
        FilterQueryState *filter = m_query->filter();
        fieldOf("keysInput")->forceActiveFocus();
        // Ctrl+A selects the input's whole text, so the typed characters replace it. Each
        // character is sent as its Latin-1 key. The preview follows the typing at once.
        QTest::keyClick(w().window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("user:1*"))
            QTest::keyClick(w().window(), c.toLatin1());
        QCOMPARE(filter->keyPattern(), QStringLiteral("user:1*"));
        QCOMPARE(w().textOf("commandPreview"),
                 QStringLiteral("get where user:1*.role = \"admin\" limit 100"));
        filter->setKeyPattern("user:*");
        // The run is awaited, so the row count read next is the finished result.
        vesk::waitFor(filter->runTask(false));
        const int rows = filter->results()->rowCount();

        // Switching away and back by clicking must keep the input's text, now user:* as set in
        // code, and the same row count.
        w().click("viewSelector_similar");
        QTRY_VERIFY(w().shows("similarQuery"));
        w().click("viewSelector_filter");
        QTRY_VERIFY(w().shows("filterQuery"));
        QCOMPARE(fieldOf("keysInput")->property("text").toString(), QStringLiteral("user:*"));
        QCOMPARE(filter->results()->rowCount(), rows);
    }

    void aScreenReaderReadsTheResults() {
        FilterQueryState *filter = m_query->filter();
        vesk::waitFor(filter->runTask(false));
        // The filter view's checks wait until the plan card is shown. The problems the walker
        // finds are joined into the failure message.
        QTRY_VERIFY(w().shows("planCard"));
        QQuickWindow *screen = w().window();
        const QStringList problems = accessibilityProblems(screen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        for (const char *caption : {"Keys", "Field", "Value", "Limit"})
            QVERIFY2(accessibleNamed(screen, QAccessible::EditableText, caption),
                     qPrintable(caption));
        // The examined and detail lines are looked up by the text the state holds, so their
        // wording can change. The strategy and the count are fixed by the sample data.
        QVERIFY(accessibleNamed(screen, QAccessible::StaticText, filter->plan()->examined()));
        QVERIFY(accessibleNamed(screen, QAccessible::StaticText, filter->plan()->detail()));
        QVERIFY(accessibleNamed(screen, QAccessible::StaticText, "PREFIX SCAN"));
        QVERIFY(accessibleNamed(screen, QAccessible::StaticText, "3 documents"));
        QVERIFY(accessibleNamed(screen, QAccessible::Button, "Create the index"));
        // Tiles are list items named by their key. The first key is read from the model, and QTRY
        // waits for the list to build that delegate.
        const QString first = filter->results()->rows().front().key;
        QTRY_VERIFY(accessibleNamed(screen, QAccessible::ListItem, first));
        // Each tile shows its document as a tree, opened at its top.
        QQuickItem *tree = named<QQuickItem>(w().item("resultTile_" + first), "documentTree");
        QVERIFY(tree);
        // More than one line means the tree shows the document's members as well as its own line.
        // A height above zero means it has been laid out.
        QVERIFY(tree->property("count").toInt() > 1);
        QVERIFY(tree->height() > 0);

        // The same checks on the similarity view. doc:9 compared with itself scores 1, which the
        // tile describes with four decimals.
        m_query->setView("similar");
        SimilarQueryState *similar = m_query->similar();
        similar->setDocumentKey("doc:9");
        vesk::waitFor(similar->runTask());
        QTRY_VERIFY(w().shows("resultTile_doc:9"));
        QAccessibleInterface *tile = accessibleNamed(screen, QAccessible::ListItem, "doc:9");
        QVERIFY(tile);
        QCOMPARE(tile->text(QAccessible::Description), QStringLiteral("Score 1.0000"));
        for (const char *caption : {"Keys", "Vector field", "Results", "Document key"})
            QVERIFY2(accessibleNamed(screen, QAccessible::EditableText, caption),
                     qPrintable(caption));
        QVERIFY(accessibleNamed(screen, QAccessible::RadioButton, "cosine"));
        QVERIFY(accessibleNamed(screen, QAccessible::StaticText, similar->replyHeading()));
        // Checked again, because switching views replaced the items on screen.
        const QStringList similarProblems = accessibilityProblems(screen);
        QVERIFY2(similarProblems.isEmpty(), qPrintable(similarProblems.join(u'\n')));
    }

    void creatingTheIndexShowsTheNewPlan() {
        FilterQueryState *filter = m_query->filter();
        filter->setKeyPattern("user:*");
        filter->setField("age");
        filter->setValueKind("number");
        filter->setValueText("30");
        filter->setComparison(">");
        // The filter is user:* with age > 30 as a number. After this run the screen offers to
        // create an index for the field.
        vesk::waitFor(filter->runTask(true));
        QTRY_VERIFY(w().shows("createIndexButton"));
        QSignalSpy plans(filter->plan(), &PlanCard::changed);
        w().click("createIndexButton");
        // QTRY polls, because the new plan arrives after the click has returned. Then the button
        // must disappear and the message must report the index.
        QTRY_COMPARE(filter->plan()->strategy(), QStringLiteral("INDEX SCAN"));
        QTRY_VERIFY(!w().shows("createIndexButton"));
        QTRY_COMPARE(
            w().textOf("messageText"),
            QStringLiteral("Index created. Queries on this field are now answered from memory."));
    }
};

VESK_GUI_TEST_MAIN(QueryViewTest)
#include "query_view_test.moc"
