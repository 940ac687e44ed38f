// The key list of the data screen against a scripted peer: the exact "scan"
// requests it sends for a filter, how often it sends them while the user
// types, and what it makes of replies of every shape.

#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "screens/browser/browser_screen_state.h"
#include "state/session.h"
#include "support/scripted_peer.h"

#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// Connects to the scripted peer on the loopback address as user "vesk", with an empty password.
QCoro::Task<std::unique_ptr<VeskClient>> connectTo(quint16 port) {
    const QString host = QStringLiteral("127.0.0.1");
    const QString user = QStringLiteral("vesk");
    const QString password;
    const VeskClient::TrustQuestion noQuestion;
    co_return co_await VeskClient::connect(host, port, user, password, false, std::nullopt,
                                           noQuestion);
}

// Builds a reply with `count` entries named k0, k1 and so on, each of size ten times its index,
// and `extra` placed after the list inside the object. For example, keysReply(2, ", \"total\":
// 7.9") gives the entries k0 (size 0) and k1 (size 10), followed by "total": 7.9.
QByteArray keysReply(int count, const QByteArray &extra = {}) {
    QByteArray keys;
    for (int i = 0; i < count; ++i) {
        // Commas go only between entries, so a count of 0 gives an empty list.
        if (i)
            keys += ',';
        keys += QStringLiteral(R"({"key": "k%1", "type": "string", "size": %2})")
                    .arg(i)
                    .arg(i * 10)
                    .toUtf8();
    }
    return "{\"keys\": [" + keys + "]" + extra + "}";
}

// A session on a scripted peer, and a data screen's state on it that has
// sent its first scan (not yet answered).
struct ListFixture {
    ScriptedPeer peer;
    std::unique_ptr<Session> session;
    std::unique_ptr<BrowserScreenState> state;
    // The number of scans answered so far; answer uses it to know which request to wait for.
    qsizetype answered = 0;

    ListFixture() {
        // The hello answer is queued before connecting, because waitFor blocks until the
        // connection is made.
        peer.answerHello();
        session = std::make_unique<Session>(vesk::waitFor(connectTo(peer.port())),
                                            QStringLiteral("127.0.0.1"), peer.port());
        state = std::make_unique<BrowserScreenState>();
        // setSession makes the state send its first scan, which the fixture leaves unanswered.
        state->setSession(session.get());
    }

    // The requests after the hello.
    qsizetype scans() const { return peer.requests().size() - 1; }
    bj::object scan(qsizetype i) const {
        // The +1 skips the hello at index 0, so scan(0) is the state's first scan.
        return json::parseObject(peer.requests().at(i + 1).payload);
    }
    QString patternOf(qsizetype i) const {
        return json::toQString(scan(i).at("pattern").as_string());
    }

    // Answers the next scan and waits until the state has taken the reply.
    bool answer(const QByteArray &reply, quint16 status = 0) {
        // Waits for the hello and answered+1 scans. With nothing answered yet, that means two
        // requests: the hello and the first scan.
        if (!peer.waitForRequests(answered + 2))
            return false;
        // The spy exists before the reply goes out, so a changed signal emitted quickly is still
        // caught.
        QSignalSpy applied(state.get(), &BrowserScreenState::changed);
        peer.reply(status, reply);
        ++answered;
        // Fails when no changed signal arrives within five seconds.
        return applied.wait(5000);
    }
};

} // namespace

class BrowserListTest : public QObject {
    Q_OBJECT
private slots:
    void filterBecomesPattern_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("pattern");
        // Each row pairs what the user types with the pattern sent; text holding a star or
        // question mark is sent as the user wrote it.
        QTest::newRow("nothing lists every key") << ""
                                                 << "*";
        QTest::newRow("blanks list every key") << "   "
                                               << "*";
        QTest::newRow("plain text finds keys holding it") << "abc"
                                                          << "*abc*";
        QTest::newRow("plain text is trimmed") << "  abc "
                                               << "*abc*";
        QTest::newRow("a star is the user's own pattern") << "user:*"
                                                          << "user:*";
        QTest::newRow("a question mark too") << "a?c"
                                             << "a?c";
    }
    void filterBecomesPattern() {
        QFETCH(QString, filter);
        QFETCH(QString, pattern);
        ListFixture f;
        // The first scan is answered so the state is idle. Setting "x" first makes every row's
        // filter a change, the empty one included.
        QVERIFY(f.answer(keysReply(2)));
        f.state->setFilterText(QStringLiteral("x"));
        f.state->setFilterText(filter);
        // Three requests: the hello, the first scan and one scan for the final text, not one for
        // "x" as well.
        QVERIFY(f.peer.waitForRequests(3));
        QCOMPARE(f.patternOf(1), pattern);
        // Every scan asks for at most 1000 keys.
        QCOMPARE(f.scan(1).at("limit").to_number<int>(), 1000);
        QCOMPARE(f.scan(1).at("op").as_string(), "scan");
    }

    // Five quick edits make one scan, for the text as it ended.
    void typingSendsOneScanAfterThePause() {
        ListFixture f;
        QVERIFY(f.answer(keysReply(3)));
        QString typed;
        for (const QChar c : QStringLiteral("abcde")) {
            typed += c;
            f.state->setFilterText(typed);
        }
        // Right after the typing nothing new has gone out; the edits are held as pending.
        QCOMPARE(f.scans(), 1);
        QVERIFY(f.state->filterPending());
        // QTRY waits out the pause until the one scan for the final text leaves.
        QTRY_VERIFY(!f.state->filterPending());
        QVERIFY(f.answer(keysReply(0)));
        // Refresh as a marker: nothing was sent between the two.
        f.state->reload();
        QVERIFY(f.peer.waitForRequests(4));
        QCOMPARE(f.scans(), 3);
        QCOMPARE(f.patternOf(1), QStringLiteral("*abcde*"));
        QCOMPARE(f.patternOf(2), QStringLiteral("*abcde*"));
        // An empty answer for a filtered list shows the empty body with its own title.
        QCOMPARE(f.state->body(), QStringLiteral("empty"));
        QCOMPARE(f.state->emptyTitle(), QStringLiteral("Nothing matches"));
    }

    void clearingTheFilterLoadsAtOnce() {
        ListFixture f;
        QVERIFY(f.answer(keysReply(1)));
        f.state->setFilterText(QStringLiteral("abc"));
        QVERIFY(f.state->filtering());
        // Clearing the filter skips the pause: nothing is pending, and the scan for "*" leaves
        // without the "abc" scan ever being sent.
        f.state->clearFilter();
        QVERIFY(!f.state->filterPending());
        QVERIFY(!f.state->filtering());
        QVERIFY(f.peer.waitForRequests(3));
        QCOMPARE(f.patternOf(1), QStringLiteral("*"));
    }

    void replyShapes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("body");
        // The reply's total, when present, becomes total() with fractions dropped; the footer
        // counts the rows received, unless the list was cut at the limit.
        QTest::newRow("no total counts the rows") << keysReply(3) << qint64(3) << "3 keys"
                                                  << "rows";
        QTest::newRow("one key") << keysReply(1, ", \"total\": 1") << qint64(1) << "1 key"
                                 << "rows";
        QTest::newRow("no keys") << keysReply(0, ", \"total\": 0") << qint64(0) << "0 keys"
                                 << "empty";
        // A total of 7.9 becomes 7, while the footer still counts the two rows received.
        QTest::newRow("a total beyond the rows")
            << keysReply(2, ", \"total\": 7.9") << qint64(7) << "2 keys"
            << "rows";
        QTest::newRow("truncated at the limit")
            << keysReply(1000, ", \"total\": 4000, \"truncated\": true") << qint64(4000)
            << "First 1000 keys shown. Refine the filter to see others."
            << "rows";
        // "truncated" counts only as the JSON value true; the string "yes" leaves the ordinary
        // footer.
        QTest::newRow("truncated only when exactly true")
            << keysReply(2, ", \"truncated\": \"yes\"") << qint64(2) << "2 keys"
            << "rows";
    }
    void replyShapes() {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, total);
        QFETCH(QString, footer);
        QFETCH(QString, body);
        ListFixture f;
        // Before the first answer the body is "loading".
        QCOMPARE(f.state->body(), QStringLiteral("loading"));
        QVERIFY(f.answer(reply));
        QCOMPARE(f.state->total(), total);
        QCOMPARE(f.state->footerText(), footer);
        QCOMPARE(f.state->body(), body);
        // The subtitle ends with a middle dot and the total, whatever the rest of its text.
        QVERIFY(f.state->subtitle().endsWith(QStringLiteral("  \u00B7  %1 in total").arg(total)));
    }

    void rowFields() {
        ListFixture f;
        // Sizes and ttls are cut to whole numbers (2048.7 becomes 2048, 61.9 becomes 61). A
        // missing size becomes 0, and a null or missing ttl becomes none.
        QVERIFY(f.answer(R"({"keys": [
            {"key": "plain", "type": "object"},
            {"key": "sized", "type": "bytes", "size": 2048.7, "ttl": null},
            {"key": "expiring", "type": "number", "size": 5, "ttl": 61.9}]})"));
        const QList<KeyRow> rows = f.state->keys()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (KeyRow{"plain", "object", 0, std::nullopt}));
        QCOMPARE(rows[1], (KeyRow{"sized", "bytes", 2048, std::nullopt}));
        QCOMPARE(rows[2], (KeyRow{"expiring", "number", 5, 61}));
        KeyListModel *model = f.state->keys();
        const QHash<int, QByteArray> roles = model->roleNames();
        const auto value = [&](int row, const QByteArray &role) {
            // Roles are looked up by name, so the test does not depend on their numbers.
            return model->data(model->index(row), roles.key(role));
        };
        QCOMPARE(value(0, "sizeText").toString(), QStringLiteral("0 B"));
        QCOMPARE(value(1, "sizeText").toString(), QStringLiteral("2.0 KB"));
        QCOMPARE(value(1, "expires").toBool(), false);
        QCOMPARE(value(2, "expires").toBool(), true);
        QCOMPARE(value(2, "ttl").toInt(), 61);
        QCOMPARE(value(2, "description").toString(), QStringLiteral("number, 5 B"));
    }

    // A failed scan replaces the list by its cleaned message; the rows stay
    // counted, and the next good reply brings the list back.
    void errorsReplaceTheList_data() {
        QTest::addColumn<quint16>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // Of the refusal "Error: permission denied: no read", only "no read" is shown.
        QTest::newRow("refused") << quint16(1) << QByteArray("Error: permission denied: no read")
                                 << "no read";
        QTest::newRow("keys not a list") << quint16(0) << QByteArray(R"({"keys": 3})")
                                         << "The server sent a key list that cannot be read: "
                                            "\"keys\" is not a list.";
        QTest::newRow("an entry without a type")
            << quint16(0) << QByteArray(R"({"keys": [{"key": "a"}]})")
            << "The server sent a key list that cannot be read: an entry has no \"type\".";
        // Text that is not JSON gets no exact message, so only a non-empty error text is checked
        // for it.
        QTest::newRow("not JSON") << quint16(0) << QByteArray("{\"keys\": [") << "";
    }
    void errorsReplaceTheList() {
        QFETCH(quint16, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ListFixture f;
        // Four keys are loaded first, so the footer after the failure shows that the rows are
        // still counted.
        QVERIFY(f.answer(keysReply(4)));
        f.state->reload();
        QVERIFY(f.answer(reply, status));
        QCOMPARE(f.state->body(), QStringLiteral("error"));
        if (!message.isEmpty())
            QCOMPARE(f.state->errorText(), message);
        QVERIFY(!f.state->errorText().isEmpty());
        QCOMPARE(f.state->footerText(), QStringLiteral("4 keys"));
        f.state->reload();
        QVERIFY(f.answer(keysReply(2)));
        QCOMPARE(f.state->body(), QStringLiteral("rows"));
        // A good reply after the error clears the error text.
        QCOMPARE(f.state->errorText(), QString());
    }

    // An edit made while a scan is on its way asks for one more scan after
    // it; the older filter's answer is never shown, and the list ends with
    // the newest filter's keys.
    void theNewestFilterWins() {
        ListFixture f;
        QVERIFY(f.answer(keysReply(1)));
        QStringList shown;
        // Every key inserted into the model is recorded, which proves that the older filter's rows
        // never appeared.
        connect(f.state->keys(), &QAbstractItemModel::rowsInserted, f.state.get(),
                [&](const QModelIndex &, int first, int last) {
                    for (int row = first; row <= last; ++row)
                        shown << f.state->keys()->rows().at(row).key;
                });
        f.state->setFilterText(QStringLiteral("old"));
        QTRY_VERIFY(!f.state->filterPending());
        // The "old" scan has left (hello, first scan, old scan) before the next edit.
        QVERIFY(f.peer.waitForRequests(3));
        f.state->setFilterText(QStringLiteral("new"));
        QTRY_VERIFY(!f.state->filterPending());
        // The "new" edit is held back while the "old" scan is unanswered: still two scans.
        QCOMPARE(f.scans(), 2);
        // The reply goes out directly rather than through answer(), which would also wait for a
        // changed signal. answered is advanced by hand, so the next answer() waits for four
        // requests.
        f.peer.reply(0, R"({"keys": [{"key": "old:1", "type": "string"}]})");
        ++f.answered;
        QVERIFY(f.answer(R"({"keys": [{"key": "new:1", "type": "string"}]})"));
        // The third scan, for "*new*", left only after the old one was answered.
        QCOMPARE(f.patternOf(2), QStringLiteral("*new*"));
        QCOMPARE(f.state->keys()->rows().constFirst().key, QStringLiteral("new:1"));
        QCOMPARE(shown, QStringList{QStringLiteral("new:1")});
    }

    // A reload keeps the selection, also of a key no longer listed, and
    // Up and Down walk the rows.
    void selectionSurvivesReloadsAndMoves() {
        ListFixture f;
        QVERIFY(f.answer(keysReply(3)));
        QVERIFY(!f.state->hasSelection());
        // With nothing selected, a step down selects the first row.
        QVERIFY(f.state->moveSelection(1));
        QCOMPARE(f.state->selectedKeyText(), QStringLiteral("k0"));
        QVERIFY(f.state->moveSelection(1));
        QCOMPARE(f.state->selectedKeyText(), QStringLiteral("k1"));
        // The detail id joins the workspace "default" and the key.
        QCOMPARE(f.state->detailId(), QStringLiteral("default/k1"));
        QVERIFY(f.state->moveSelection(-1));
        // A step above the first row fails and keeps k0.
        QVERIFY(!f.state->moveSelection(-1));
        QCOMPARE(f.state->selectedKeyText(), QStringLiteral("k0"));

        f.state->select(QStringLiteral("k2"));
        f.state->reload();
        // The new list holds only k0 and k1, yet k2 stays selected, at row -1.
        QVERIFY(f.answer(keysReply(2)));
        QCOMPARE(f.state->selectedKeyText(), QStringLiteral("k2"));
        QCOMPARE(f.state->selectedRow(), -1);
        // A key other than the selected one going away leaves the selection; the selected one
        // going away clears it and the detail id.
        f.state->keyGone(QStringLiteral("k1"));
        QCOMPARE(f.state->selectedKeyText(), QStringLiteral("k2"));
        f.state->keyGone(QStringLiteral("k2"));
        QVERIFY(!f.state->hasSelection());
        QCOMPARE(f.state->detailId(), QString());
    }

    // A reload removes and inserts only what changed: the rows that stay
    // keep their delegates (and the list its scroll position).
    void aReloadKeepsTheRowsThatStay() {
        ListFixture f;
        QVERIFY(
            f.answer(R"({"keys": [{"key": "a", "type": "string"}, {"key": "b", "type": "string"},
                                      {"key": "c", "type": "string"}]})"));
        KeyListModel *model = f.state->keys();
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        f.state->reload();
        QVERIFY(
            f.answer(R"({"keys": [{"key": "a", "type": "string"}, {"key": "c", "type": "number"},
                                      {"key": "d", "type": "string"}]})"));
        // From a,b,c to a,c,d: b is removed, d inserted and c's type changed, with one signal each
        // and no reset.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        QStringList keys;
        for (const KeyRow &row : model->rows())
            keys << row.key + u'/' + row.kind;
        QCOMPARE(keys, (QStringList{"a/string", "c/number", "d/string"}));
    }

    // Every change of the session's revision reloads, and only a change.
    void revisionMovesReload() {
        ListFixture f;
        QVERIFY(f.answer(keysReply(1)));
        // touch moves the revision, so a scan goes out without any call to reload.
        f.session->touch();
        QVERIFY(f.peer.waitForRequests(3));
        QVERIFY(f.answer(keysReply(2)));
        // Neither activity call moves the revision: the fourth request is the reload, and the
        // count of scans stays at three.
        f.session->markActivityRead();
        f.session->clearActivity();
        f.state->reload();
        QVERIFY(f.peer.waitForRequests(4));
        QCOMPARE(f.scans(), 3);
        QVERIFY(!f.state->canCreate());
    }
};

QTEST_GUILESS_MAIN(BrowserListTest)
#include "browser_list_test.moc"
