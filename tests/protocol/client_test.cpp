/*
 * Tests VeskClient against a ScriptedPeer over a real socket, checking how requests are framed,
 * how replies are matched and ordered, and how failures are reported. Each test builds a Connected
 * fixture and issues calls whose results land in shared Outcome objects. It then has the peer
 * write raw frame bytes and spins the event loop until those outcomes are done. The tests cover
 * replies split or merged across reads, held replies that must keep their bytes, and connection
 * ends by close, hang-up, reset or malformed length. They also cover re-entrant coroutines that
 * close or destroy the client or run nested loops, and the exec and api helpers.
 */
#include "protocol/vesk_client.h"
#include "support/async_helpers.h"
#include "support/scripted_peer.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;
using namespace vesk::test;

namespace {

// The peer is declared before the client, so the client is destroyed first and never outlives the
// peer that holds the other end of its socket.
struct Connected {
    ScriptedPeer peer;
    std::unique_ptr<VeskClient> client;

    Connected() {
        // The client is built on a socket already connected to the peer's port, so each test
        // starts with both ends linked.
        client = std::make_unique<VeskClient>(connectedSocket(peer.port()).release());
        // qFatal ends the whole run, so no test goes on with a client the peer never accepted.
        if (!peer.waitForConnection())
            qFatal("the scripted peer saw no connection");
    }

    // Sends a plain request with opcode 3 and returns the Outcome that track fills in, so the test
    // can later read done, value and failure.
    std::shared_ptr<Outcome<Frame>> call(QByteArray payload = "x") {
        auto outcome = std::make_shared<Outcome<Frame>>();
        track(client->call(3, payload), outcome);
        return outcome;
    }
};

QByteArray payloadOf(const std::shared_ptr<Outcome<Frame>> &o) {
    return o->value ? o->value->payload().toByteArray() : QByteArray("<none>");
}

// The payload of reply i: its number, then `fill` up to `size` bytes.
QByteArray numbered(int i, int size, char fill) {
    // For example numbered(12, 16, 'A') gives "12" followed by 14 'A's, 16 bytes in all; the
    // leading number makes replies distinct, so a misordered reply shows up in the comparison.
    QByteArray payload = QByteArray::number(i);
    payload += QByteArray(size - payload.size(), fill);
    return payload;
}

// Replies first to first + count - 1 as frames in one piece, numbered.
QByteArray burstOf(int first, int count, int size, char fill) {
    // For example burstOf(0, 3, 16, 'A') concatenates the frames for replies 0, 1 and 2, which the
    // peer then sends in a single write.
    QByteArray burst;
    for (int i = first; i < first + count; ++i)
        burst += frame(0, numbered(i, size, fill));
    return burst;
}

} // namespace

// Each private slot is a test case, and each *_data slot feeds rows to the slot of the same name.
class ClientTest : public QObject {
    Q_OBJECT
private slots:
    void requestFramesAreWrittenAsSpecified() {
        Connected c;
        c.client->call(8, "{}");
        // Leaving out the payload sends an empty one, as the second request's check shows.
        c.client->call(1);
        QVERIFY(c.peer.waitForRequests(2));
        QCOMPARE(c.peer.requests()[0].opcode, 8);
        QCOMPARE(c.peer.requests()[0].payload, QByteArray("{}"));
        QCOMPARE(c.peer.requests()[1].opcode, 1);
        QCOMPARE(c.peer.requests()[1].payload, QByteArray());
    }

    void responsesCompleteTheOldestRequestFirst() {
        Connected c;
        // Three requests wait at once; only two responses are sent, so d must stay pending.
        auto a = c.call(), b = c.call(), d = c.call();
        QVERIFY(c.peer.waitForRequests(3));
        // Two whole responses in one write, a notification between them.
        c.peer.send(frame(0, "one") + frame(9, "put user:1") + frame(0, "two"));
        // The spy is made after send but still catches the notification, because the client only
        // reads while QTRY_VERIFY runs the event loop.
        QSignalSpy events(c.client.get(), &VeskClient::notification);
        // Waiting on b, the later request, means a must already be done when it is checked.
        QTRY_VERIFY(b->done);
        QVERIFY(a->done);
        QCOMPARE(payloadOf(a), QByteArray("one"));
        QCOMPARE(payloadOf(b), QByteArray("two"));
        QVERIFY(!d->done);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0][0].toString(), QStringLiteral("put user:1"));
    }

    void splitResponseCompletesOnItsLastByte() {
        Connected c;
        auto a = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        const QByteArray bytes = frame(0, "payload");
        // The frame goes out in three pieces with pauses between them, so the client reads each
        // piece on its own; after the first two, a must still be pending.
        c.peer.send(bytes.left(3));
        QTest::qWait(20);
        c.peer.send(bytes.mid(3, 5));
        QTest::qWait(20);
        QVERIFY(!a->done);
        c.peer.send(bytes.mid(8));
        QTRY_VERIFY(a->done);
        QCOMPARE(payloadOf(a), QByteArray("payload"));
    }

    // Replies share the bytes they were read into: one that its caller still
    // holds keeps them, however much is read after it.
    void aHeldReplyKeepsItsBytes_data() {
        QTest::addColumn<QByteArray>("later");
        QTest::newRow("a later reply of the same size") << QByteArray("BBBBBBBB");
        // A 64 KiB reply makes later reads far larger than the held one.
        QTest::newRow("a later, longer reply") << QByteArray(64 * 1024, 'B');
    }

    void aHeldReplyKeepsItsBytes() {
        QFETCH(QByteArray, later);
        Connected c;
        auto first = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.reply(0, "AAAAAAAA");
        QTRY_VERIFY(first->done);
        // Three later replies are each read and completed while first is still held by the test;
        // first is only checked after all of them.
        for (int i = 0; i < 3; ++i) {
            auto next = c.call();
            QVERIFY(c.peer.waitForRequests(2 + i));
            c.peer.reply(0, later);
            QTRY_VERIFY(next->done);
            QCOMPARE(payloadOf(next), later);
        }
        QCOMPARE(payloadOf(first), QByteArray("AAAAAAAA"));
    }

    // The start of a reply, read on its own, waits for its end while the
    // rest is read.
    void theStartOfAReplyKeepsItsBytes() {
        Connected c;
        auto a = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        const QByteArray bytes = frame(0, "AAAAAAAAAAAA");
        // Only the first 8 bytes of the frame are sent; bufferedBytes reaching 8 shows the client
        // holds that partial frame.
        c.peer.send(bytes.left(8));
        QTRY_COMPARE(c.client->bufferedBytes(), 8);
        // The rest of the frame arrives in the same write as a whole second frame that no request
        // is waiting for.
        c.peer.send(bytes.mid(8) + frame(0, "BBBBBBBBBBBB"));
        QTRY_VERIFY(a->done);
        QCOMPARE(payloadOf(a), QByteArray("AAAAAAAAAAAA"));
    }

    // A burst far larger than one read of the socket: its replies arrive
    // whole and in order, and those of a first burst, still held by their
    // callers, keep their bytes while a second one is read behind them.
    void aHeldBurstKeepsItsBytesWhileTheNextIsRead_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        // The rows are 20000 replies of 16 bytes, 24 replies of 100000 bytes, and a single reply
        // of 3 MiB.
        QTest::newRow("many small replies") << 20000 << 16;
        QTest::newRow("replies cut across several reads") << 24 << 100000;
        QTest::newRow("one reply larger than a read") << 1 << 3 * 1024 * 1024;
    }

    void aHeldBurstKeepsItsBytesWhileTheNextIsRead() {
        QFETCH(int, count);
        QFETCH(int, size);
        Connected c;
        std::vector<std::shared_ptr<Outcome<Frame>>> replies;
        // Every request is sent before any reply, so all 2 * count are waiting when the bursts
        // arrive.
        for (int i = 0; i < 2 * count; ++i)
            replies.push_back(c.call());
        QVERIFY(c.peer.waitForRequests(2 * count));
        for (const char fill : {'A', 'B'}) {
            // Burst 'A' answers requests 0 to count - 1 and burst 'B' answers the rest.
            const int first = fill == 'A' ? 0 : count;
            c.peer.send(burstOf(first, count, size, fill));
            // Only the last reply of each burst is awaited, and the second burst is sent only
            // after the first is fully delivered, so the 'A' replies are held while 'B' is read.
            QTRY_VERIFY_WITH_TIMEOUT(replies[size_t(first + count - 1)]->done, 30000);
        }
        for (int i = 0; i < 2 * count; ++i) {
            const QByteArray expected = numbered(i, size, i < count ? 'A' : 'B');
            QVERIFY2(payloadOf(replies[size_t(i)]) == expected, qPrintable(QString::number(i)));
        }
        // Zero buffered bytes after both bursts shows no leftover bytes from the cut frames.
        QCOMPARE(c.client->bufferedBytes(), 0);
        QVERIFY(!c.client->isClosed());
    }

    // The server hangs up right behind a long burst: every reply in it
    // arrives, and only the request after them fails.
    void aHangUpBehindALongBurstKeepsItsReplies() {
        Connected c;
        const int count = 20000;
        std::vector<std::shared_ptr<Outcome<Frame>>> replies;
        // The loop runs to count inclusive, giving count + 1 requests; the burst answers all but
        // the last, which can only end by failing.
        for (int i = 0; i <= count; ++i)
            replies.push_back(c.call());
        QVERIFY(c.peer.waitForRequests(count + 1));
        c.peer.send(burstOf(0, count, 16, 'A'));
        c.peer.hangUp();
        // replies.back() is the unanswered request, so waiting on it waits for the hang-up to be
        // handled.
        QTRY_VERIFY_WITH_TIMEOUT(replies.back()->done, 30000);
        for (int i = 0; i < count; ++i)
            QVERIFY2(payloadOf(replies[size_t(i)]) == numbered(i, 16, 'A'),
                     qPrintable(QString::number(i)));
        QCOMPARE(replies.back()->failure, QStringLiteral("The server closed the connection."));
        // The request's failure and the client's closeReason carry the same text.
        QCOMPARE(c.client->closeReason(), QStringLiteral("The server closed the connection."));
    }

#ifdef Q_OS_UNIX
    // The server resets the connection in the middle of a long burst: what
    // was read before is answered in order, everything after fails with the
    // end of the connection, and nothing is answered after a failure.
    void aResetInALongBurstFailsTheRestInOrder() {
        Connected c;
        const int count = 20000;
        std::vector<std::shared_ptr<Outcome<Frame>>> replies;
        // Unlike the hang-up test, every request here has a reply in the burst, and how many of
        // them arrive depends on where the reset cuts the stream.
        for (int i = 0; i < count; ++i)
            replies.push_back(c.call());
        QVERIFY(c.peer.waitForRequests(count));
        c.peer.send(burstOf(0, count, 16, 'A'));
        c.peer.resetConnection();
        QTRY_VERIFY_WITH_TIMEOUT(replies.back()->done, 30000);
        // Once one reply is seen without a value, any later reply with a value fails the check.
        // For example, if 0 to 4999 succeed and 5000 fails, all from 5000 on must fail.
        bool failed = false;
        for (int i = 0; i < count; ++i) {
            const auto &reply = *replies[size_t(i)];
            if (reply.value) {
                QVERIFY2(!failed, qPrintable(QString::number(i)));
                QVERIFY2(payloadOf(replies[size_t(i)]) == numbered(i, 16, 'A'),
                         qPrintable(QString::number(i)));
            } else {
                failed = true;
                QCOMPARE(reply.failure, QStringLiteral("The server closed the connection."));
            }
        }
        QCOMPARE(c.client->closeReason(), QStringLiteral("The server closed the connection."));
    }
#endif

    void responseWithNobodyWaitingIsDropped() {
        Connected c;
        // No request is waiting yet; qWait lets the client read the stray response before a is
        // made.
        c.peer.send(frame(0, "stray"));
        QTest::qWait(50);
        auto a = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.reply(0, "mine");
        QTRY_VERIFY(a->done);
        // a receives "mine", so the stray response was not kept for the next request.
        QCOMPARE(payloadOf(a), QByteArray("mine"));
    }

    void closeFailsEveryWaitingRequestInOrder() {
        Connected c;
        QList<int> order;
        QList<QString> messages;
        // The coroutine records its number only when awaiting throws, so order shows the order in
        // which the requests failed.
        auto record = [](Pending<Frame> p, int n, QList<int> *order,
                         QList<QString> *messages) -> QCoro::Task<void> {
            try {
                co_await p;
            } catch (const VeskException &e) {
                order->append(n);
                messages->append(e.message());
            }
        };
        for (int n = 1; n <= 3; ++n)
            record(c.client->call(3, "x"), n, &order, &messages);
        QSignalSpy closed(c.client.get(), &VeskClient::closed);
        c.client->close();
        // The pointers to order and messages stay valid because the test waits here until all
        // three coroutines have finished.
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, (QList<int>{1, 2, 3}));
        QCOMPARE(messages, QList<QString>(3, "Disconnected."));
        QCOMPARE(closed.size(), 1);
        QVERIFY(c.client->isClosed());

        const qsizetype before = c.peer.requests().size();
        // A call after close fails at once with a different message than the requests that were
        // waiting.
        QCOMPARE(failureOf(awaitPending(c.client->call(3, "late"))),
                 QStringLiteral("Not connected."));
        // A second close must not emit closed again.
        c.client->close();
        QCOMPARE(closed.size(), 1);
        // The pause gives any late write time to reach the peer, and the request count must stay
        // unchanged.
        QTest::qWait(20);
        QCOMPARE(c.peer.requests().size(), before);
    }

    void serverHangingUpFailsWaitingRequests() {
        Connected c;
        auto a = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        QSignalSpy closed(c.client.get(), &VeskClient::closed);
        c.peer.hangUp();
        QTRY_VERIFY(a->done);
        QCOMPARE(a->failure, QStringLiteral("The server closed the connection."));
        // Closing after a hang-up keeps the hang-up as the reason and emits closed only once.
        c.client->close();
        QCOMPARE(c.client->closeReason(), QStringLiteral("The server closed the connection."));
        QCOMPARE(closed.size(), 1);
    }

    void malformedLengthEndsTheConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Six zero bytes give the length-0 message shown below.
        QTest::newRow("length 0")
            << QByteArray(6, '\0')
            << "Connection error: the server sent a frame of length 0, too short to hold a status.";
        QTest::newRow("far too long")
            << rawLength(0xFFFFFFFFu)
            << "Connection error: the server announced a frame of 4294967295 bytes, more "
               "than the limit of 268435458.";
    }
    void malformedLengthEndsTheConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Connected c;
        auto a = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.send(bytes);
        // The malformed length fails the waiting request with the message and closes the client.
        QTRY_VERIFY(a->done);
        QCOMPARE(a->failure, message);
        QVERIFY(c.client->isClosed());
    }

    // A coroutine woken by a response may close the client on the spot; the
    // responses after it in the same chunk must not reach anyone.
    void closingFromAResumedRequestIsSafe() {
        Connected c;
        auto second = std::make_shared<Outcome<Frame>>();
        // When "1" resumes this coroutine it closes the client while "2" is still unread in the
        // same chunk.
        auto closer = [](Pending<Frame> p, VeskClient *client) -> QCoro::Task<void> {
            co_await p;
            client->close();
        };
        closer(c.client->call(3, "a"), c.client.get());
        track(c.client->call(3, "b"), second);
        QVERIFY(c.peer.waitForRequests(2));
        c.peer.send(frame(0, "1") + frame(0, "2"));
        QTRY_VERIFY(second->done);
        // second gets the close failure instead of the payload "2".
        QCOMPARE(second->failure, QStringLiteral("Disconnected."));
    }

    // Likewise a woken request may destroy the client while the rest of the
    // chunk (a response and a notification) is still being cut.
    void destroyingFromAResumedRequestIsSafe() {
        Connected c;
        auto second = std::make_shared<Outcome<Frame>>();
        // The coroutine resets the fixture's unique_ptr through a pointer, destroying the client
        // while the notification and "2" are still unread.
        auto destroyer = [](Pending<Frame> p,
                            std::unique_ptr<VeskClient> *client) -> QCoro::Task<void> {
            co_await p;
            client->reset();
        };
        destroyer(c.client->call(3, "a"), &c.client);
        track(c.client->call(3, "b"), second);
        QVERIFY(c.peer.waitForRequests(2));
        c.peer.send(frame(0, "1") + frame(9, "put k") + frame(0, "2"));
        QTRY_VERIFY(second->done);
        // The fixture's client is null afterwards, so the destroyer did run.
        QVERIFY(!c.client);
        QCOMPARE(second->failure, QStringLiteral("Disconnected."));
    }

    // A coroutine woken by a response runs a nested event loop (a modal
    // wait) after asking something of its own, while the response to an
    // earlier request still waits in the same chunk: the new request reaches
    // the server during that loop, and the responses keep their order.
    void aNestedEventLoopSendsAndKeepsTheOrder() {
        Connected c;
        auto third = std::make_shared<Outcome<Frame>>();
        auto nester = [](Pending<Frame> p, VeskClient *client, ScriptedPeer *peer,
                         std::shared_ptr<Outcome<Frame>> nested) -> QCoro::Task<void> {
            co_await p;
            track(client->call(3, "c"), nested);
            QEventLoop loop;
            QTimer step;
            QObject::connect(&step, &QTimer::timeout, &loop, [&] {
                if (peer->requests().size() >= 3)
                    loop.quit();
            });
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            step.start(1);
            loop.exec();
        };
        nester(c.client->call(3, "a"), c.client.get(), &c.peer, third);
        auto second = c.call();
        QVERIFY(c.peer.waitForRequests(2));
        // The response "2" for second shares this chunk with "1", so it is still unread while the
        // nested loop runs.
        c.peer.send(frame(0, "1") + frame(0, "2"));
        QVERIFY(c.peer.waitForRequests(3));
        // "c" must reach the peer while the nested loop is running, before the test sends its
        // reply.
        QCOMPARE(c.peer.requests()[2].payload, QByteArray("c"));
        c.peer.send(frame(0, "3"));
        QTRY_VERIFY(third->done);
        QVERIFY(second->done);
        // second gets "2" and third gets "3", so the response left in the chunk still went to the
        // older request.
        QCOMPARE(payloadOf(second), QByteArray("2"));
        QCOMPARE(payloadOf(third), QByteArray("3"));
        QVERIFY(!c.client->isClosed());
    }

    // The same with a nested loop that only polls, never waiting for events
    // (as QTest::qWaitFor does).
    void aNestedPollingLoopSends() {
        Connected c;
        auto nested = std::make_shared<Outcome<Frame>>();
        auto poller = [](Pending<Frame> p, VeskClient *client, ScriptedPeer *peer,
                         std::shared_ptr<Outcome<Frame>> nested) -> QCoro::Task<void> {
            co_await p;
            track(client->call(3, "b"), nested);
            // qWaitFor polls and processes events; the cast discards its bool, because the test
            // checks the request at the peer instead.
            static_cast<void>(
                QTest::qWaitFor([peer] { return peer->requests().size() >= 2; }, 5000));
        };
        poller(c.client->call(3, "a"), c.client.get(), &c.peer, nested);
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.send(frame(0, "1"));
        QVERIFY(c.peer.waitForRequests(2));
        QCOMPARE(c.peer.requests()[1].payload, QByteArray("b"));
        c.peer.send(frame(0, "2"));
        QTRY_VERIFY(nested->done);
        QCOMPARE(payloadOf(nested), QByteArray("2"));
    }

    // Requests made while answers are read go out when the read ends, or
    // earlier when many are waiting; a large one that the connection cannot
    // take at once still reaches the server whole, and before those behind it.
    void requestsMadeDuringAReadArriveWholeAndInOrder_data() {
        QTest::addColumn<qsizetype>("firstSize");
        QTest::newRow("small requests") << qsizetype(16);
        // An 8 MiB request is larger than the connection takes at once.
        QTest::newRow("a request larger than the connection takes at once")
            << qsizetype(8 * 1024 * 1024);
    }

    void requestsMadeDuringAReadArriveWholeAndInOrder() {
        QFETCH(qsizetype, firstSize);
        Connected c;
        const QByteArray first(firstSize, 'a');
        auto asker = [](Pending<Frame> p, VeskClient *client,
                        QByteArray first) -> QCoro::Task<void> {
            co_await p;
            // Both calls are made from inside the read that resumed the coroutine.
            client->call(3, first);
            client->call(3, "second");
        };
        asker(c.client->call(3, "x"), c.client.get(), first);
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.send(frame(0, "1"));
        // The 30 s timeout leaves room to transfer the 8 MiB request.
        QVERIFY(c.peer.waitForRequests(3, 30000));
        QCOMPARE(c.peer.requests()[1].payload.size(), firstSize);
        // The whole payload is compared, not just its size, to show the large request was not cut
        // or interleaved with "second".
        QVERIFY(c.peer.requests()[1].payload == first);
        QCOMPARE(c.peer.requests()[2].payload, QByteArray("second"));
        QVERIFY(!c.client->isClosed());
    }

    void destroyingTheClientFailsWaitingRequestsLater() {
        Connected c;
        auto a = c.call();
        c.client.reset();
        // Right after reset the request is still pending; it fails only once the event loop runs.
        QVERIFY(!a->done);
        QTRY_VERIFY(a->done);
        QCOMPARE(a->failure, QStringLiteral("Disconnected."));
    }

    void execSplitsLinesAndFlagsErrors() {
        Connected c;
        auto task = c.client->exec("get a");
        QVERIFY(c.peer.waitForRequests(1));
        QCOMPARE(c.peer.requests()[0].payload, QByteArray("get a"));
        // The reply holds two lines: one starting with '+' is plain text, one starting with '-' is
        // an error. The prefix is dropped from each text.
        c.peer.reply(5, "+first\n-Error: no such key\n");
        const ExecResult r = vesk::waitFor(std::move(task));
        QCOMPARE(r.lines.size(), 2);
        QCOMPARE(r.lines[0].text, QStringLiteral("first"));
        QVERIFY(!r.lines[0].isError);
        QVERIFY(r.lines[1].isError);
        // A single error line makes the whole result not ok, and errorText gives that line without
        // its '-'.
        QVERIFY(!r.ok());
        QCOMPARE(r.errorText(), QStringLiteral("Error: no such key"));
    }

    void apiReplies_data() {
        QTest::addColumn<quint16>("status");
        QTest::addColumn<QByteArray>("payload");
        // An empty failure means the row must succeed; otherwise the thrown message only has to
        // contain the failure text.
        QTest::addColumn<QString>("failure");
        QTest::newRow("object") << quint16(0) << QByteArray(R"({"b":1,"a":2})") << QString();
        QTest::newRow("refusal loses its prefix")
            << quint16(1) << QByteArray("permission denied: admins only") << "admins only";
        QTest::newRow("not JSON") << quint16(0) << QByteArray("{oops")
                                  << "The server's reply is not valid JSON";
        QTest::newRow("not an object")
            << quint16(0) << QByteArray("[1]") << "The server's reply is not a JSON object.";
        // 300 opening brackets exceed the nesting limit named in the message.
        QTest::newRow("too deep") << quint16(0) << QByteArray(300, '[')
                                  << "nested more than 256 levels";
    }
    void apiReplies() {
        QFETCH(quint16, status);
        QFETCH(QByteArray, payload);
        QFETCH(QString, failure);
        Connected c;
        json::bj::object request{{"op", "stats"}};
        auto task = c.client->api(request);
        QVERIFY(c.peer.waitForRequests(1));
        // api sends opcode 8 with the request object serialized as compact JSON.
        QCOMPARE(c.peer.requests()[0].opcode, 8);
        QCOMPARE(c.peer.requests()[0].payload, QByteArray(R"({"op":"stats"})"));
        c.peer.reply(status, payload);
        try {
            const json::bj::object reply = vesk::waitFor(std::move(task));
            // Reaching this line when a failure was expected fails the row.
            QVERIFY2(failure.isEmpty(), "the call should have failed");
            // The reply has "b" before "a", so a first key of "b" shows the client kept the
            // members in the order the server sent them.
            QCOMPARE(reply.begin()->key(), "b"); // member order kept
        } catch (const VeskException &e) {
            // An exception fails the row when no failure was expected, and the message is printed
            // to help diagnose it.
            QVERIFY2(!failure.isEmpty() && e.message().contains(failure), qPrintable(e.message()));
        }
        // Neither a refusal nor a bad reply body closes the connection.
        QVERIFY(!c.client->isClosed());
    }
};

// GUILESS_MAIN runs the tests under a QCoreApplication; the included .moc file supplies the
// meta-object code that Q_OBJECT in this file needs.
QTEST_GUILESS_MAIN(ClientTest)
#include "client_test.moc"
