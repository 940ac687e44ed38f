// Destroying a client while requests wait at each of their await points: the
// callers fail with the shutdown message, from the event loop and not inside
// the destructor, and nothing is touched after it is gone (the sanitizer
// build runs this for use-after-free and leaks).

#include "protocol/vesk_client.h"
#include "support/async_helpers.h"
#include "support/scripted_peer.h"

#include <QSignalSpy>
#include <QTest>

#include <coroutine>
#include <exception>
#include <functional>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// How a caller of the client ended up.
using Caller = Outcome<QString>;

// One kind of request, as its caller makes it, its answer turned into a text.
using Ask = std::function<QCoro::Task<QString>(VeskClient *)>;

QCoro::Task<QString> hello(VeskClient *client) {
    // The greeting waits with its time limit, as connecting does.
    const Frame f = co_await client->call(1).withTimeout(VeskClient::helloTimeoutMs);
    co_return f.text();
}

QCoro::Task<QString> authentication(VeskClient *client) {
    const Frame f = co_await client->call(2, QByteArray("ann\0secret", 10));
    co_return QString::number(f.status());
}

QCoro::Task<QString> exec(VeskClient *client) {
    const ExecResult r = co_await client->exec(QStringLiteral("stats"));
    co_return r.text();
}

QCoro::Task<QString> api(VeskClient *client) {
    bj::object request;
    request["op"] = "whoami";
    const bj::object o = co_await client->api(std::move(request));
    co_return QString::fromUtf8(json::encode(o));
}

// A caller whose frame the test destroys while it waits, as a QCoro
// generator's frame is destroyed when the generator is dropped in the middle
// of an await.
struct DroppableCaller {
    struct promise_type {
        DroppableCaller get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> frame;
};

// Greets with a time limit, as connecting does, and notes when it goes on.
DroppableCaller greetWithin(VeskClient *client, int ms, bool *resumed) {
    try {
        co_await client->call(1).withTimeout(ms);
    } catch (...) {
    }
    *resumed = true;
}

// What reaches the request of a caller that is gone.
enum class AfterTheCaller { TimeRunsOut, AnswerArrives, ConnectionEnds };

struct Connected {
    ScriptedPeer peer;
    std::unique_ptr<VeskClient> client;

    Connected() {
        client = std::make_unique<VeskClient>(connectedSocket(peer.port()).release());
        if (!peer.waitForConnection())
            qFatal("the scripted peer saw no connection");
    }

    std::shared_ptr<Caller> start(const Ask &request) {
        auto caller = std::make_shared<Caller>();
        settle(request(client.get()), caller);
        return caller;
    }
};

} // namespace

Q_DECLARE_METATYPE(Ask)
Q_DECLARE_METATYPE(AfterTheCaller)

class LifetimeTest : public QObject {
    Q_OBJECT
private slots:
    void destroyedWhileWaiting_data() {
        QTest::addColumn<Ask>("request");
        QTest::newRow("hello") << Ask(&hello);
        QTest::newRow("authentication") << Ask(&authentication);
        QTest::newRow("exec") << Ask(&exec);
        QTest::newRow("api") << Ask(&api);
    }

    void destroyedWhileWaiting() {
        QFETCH(Ask, request);
        Connected c;
        // Two callers at the same point, and one of each other kind behind
        // them, all waiting when the client goes.
        auto first = c.start(request);
        auto second = c.start(request);
        QList<std::shared_ptr<Caller>> others;
        for (const Ask &r : {Ask(&hello), Ask(&authentication), Ask(&exec), Ask(&api)})
            others << c.start(r);
        QVERIFY(c.peer.waitForRequests(6));

        c.client.reset();
        // Told from the event loop, after the destructor has returned.
        QVERIFY(!first->done && !second->done);
        QTRY_VERIFY(second->done);
        QTRY_VERIFY(others.last()->done);
        QCOMPARE(first->failure, QStringLiteral("Disconnected."));
        QCOMPARE(second->failure, QStringLiteral("Disconnected."));
        for (const auto &other : others)
            QCOMPARE(other->failure, QStringLiteral("Disconnected."));
        // The socket went with the client.
        QTRY_COMPARE(c.peer.socket()->state(), QAbstractSocket::UnconnectedState);
    }

    // The hello's time limit outlives the client: its timer must neither fire
    // on a dead request nor leak.
    void helloTimerOutlivesTheClient() {
        Connected c;
        auto greeting = c.start(&hello);
        QVERIFY(c.peer.waitForRequests(1));
        c.client.reset();
        QTRY_VERIFY(greeting->done);
        QCOMPARE(greeting->failure, QStringLiteral("Disconnected."));
        QTest::qWait(20);
    }

    // A caller destroyed while it waits with a time limit is never resumed:
    // not by its timer, nor by the answer or the failure of its request,
    // which the client still holds.
    void callerDestroyedWhileWaiting_data() {
        QTest::addColumn<AfterTheCaller>("after");
        QTest::newRow("its time limit runs out") << AfterTheCaller::TimeRunsOut;
        QTest::newRow("its answer arrives") << AfterTheCaller::AnswerArrives;
        QTest::newRow("the connection ends") << AfterTheCaller::ConnectionEnds;
    }

    void callerDestroyedWhileWaiting() {
        QFETCH(AfterTheCaller, after);
        Connected c;
        const int limit = after == AfterTheCaller::TimeRunsOut ? 10 : VeskClient::helloTimeoutMs;
        bool droppedResumed = false;
        DroppableCaller dropped = greetWithin(c.client.get(), limit, &droppedResumed);
        // Gone before any event could reach it.
        dropped.frame.destroy();
        QVERIFY(c.peer.waitForRequests(1));

        if (after == AfterTheCaller::TimeRunsOut) {
            // A second greeting with a longer limit: by the time it has run
            // out, so would the first one have.
            bool witnessResumed = false;
            DroppableCaller witness = greetWithin(c.client.get(), 5 * limit, &witnessResumed);
            QTRY_VERIFY(witnessResumed);
            witness.frame.destroy();
        } else {
            // A request behind it, whose outcome comes after the first one's.
            auto behind = c.start(&exec);
            QVERIFY(c.peer.waitForRequests(2));
            if (after == AfterTheCaller::AnswerArrives)
                c.peer.send(frame(0, "VazaRI 2.1.0 (test)") + frame(0, "+ok"));
            else
                c.client.reset();
            QTRY_VERIFY(behind->done);
        }
        QVERIFY(!droppedResumed);
    }

    // The caller that a response wakes destroys the client on the spot, with
    // more frames behind that response in the same chunk.
    void destroyedByTheCallerItJustAnswered() {
        Connected c;
        auto destroyer = [](Pending<Frame> p,
                            std::unique_ptr<VeskClient> *client) -> QCoro::Task<void> {
            co_await p;
            client->reset();
        };
        QSignalSpy events(c.client.get(), &VeskClient::notification);
        destroyer(c.client->call(3, "a"), &c.client);
        auto behind = c.start(&exec);
        QVERIFY(c.peer.waitForRequests(2));
        c.peer.send(frame(0, "1") + frame(9, "put a") + frame(0, "+2"));
        QTRY_VERIFY(behind->done);
        QVERIFY(!c.client);
        QCOMPARE(behind->failure, QStringLiteral("Disconnected."));
        QCOMPARE(events.size(), 0);
    }

    // A listener of the notifications drops the client while the chunk that
    // carried the notification is being read.
    void destroyedByANotificationListener() {
        Connected c;
        auto waiting = c.start(&api);
        QVERIFY(c.peer.waitForRequests(1));
        QObject::connect(c.client.get(), &VeskClient::notification, c.client.get(),
                         [&c] { c.client.reset(); });
        c.peer.send(frame(9, "put a") + frame(0, "{}"));
        QTRY_VERIFY(waiting->done);
        QVERIFY(!c.client);
        QCOMPARE(waiting->failure, QStringLiteral("Disconnected."));
    }

    // A listener of the end drops the client while it is being closed, for
    // each way a connection ends.
    void destroyedByAClosedListener_data() {
        QTest::addColumn<int>("cause");
        QTest::newRow("closed by the program") << 0;
        QTest::newRow("the server hangs up") << 1;
        QTest::newRow("a malformed frame") << 2;
    }

    void destroyedByAClosedListener() {
        QFETCH(int, cause);
        Connected c;
        auto waiting = c.start(&exec);
        QVERIFY(c.peer.waitForRequests(1));
        QString reason;
        QObject::connect(c.client.get(), &VeskClient::closed, c.client.get(),
                         [&](const QString &why) {
                             reason = why;
                             c.client.reset();
                         });
        if (cause == 0)
            c.client->close();
        else if (cause == 1)
            c.peer.hangUp();
        else
            c.peer.send(rawLength(0));
        QTRY_VERIFY(waiting->done);
        QVERIFY(!c.client);
        QCOMPARE(waiting->failure, reason);
    }

    // A client closed long before it is destroyed: the destructor changes
    // nothing, and later requests fail without reaching the wire.
    void destroyedAfterTheConnectionEnded() {
        Connected c;
        auto waiting = c.start(&exec);
        QVERIFY(c.peer.waitForRequests(1));
        c.peer.hangUp();
        QTRY_VERIFY(waiting->done);
        QCOMPARE(waiting->failure, QStringLiteral("The server closed the connection."));
        auto late = c.start(&api);
        c.client.reset();
        QTRY_VERIFY(late->done);
        QCOMPARE(late->failure, QStringLiteral("Not connected."));
    }
};

QTEST_GUILESS_MAIN(LifetimeTest)
#include "lifetime_test.moc"
