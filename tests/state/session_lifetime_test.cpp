// Destroying a session while its requests wait at each of their await points:
// loading (whoami, workspaces, subscribe), a command, a workspace switch and
// its reload, the health check and the administrator's security check. Every
// caller fails with the shutdown message (the health check, which never
// throws, just ends), nothing is touched after the session is gone, and
// nothing leaks (the sanitizer build checks both).

#include "protocol/vesk_client.h"
#include "state/session.h"
#include "support/async_helpers.h"
#include "support/scripted_peer.h"

#include <QTest>

#include <functional>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

namespace bj = json::bj;

// What the peer calls a request: the op of a JSON call, "exec: {text}" for a
// text command.
QString nameOf(const vesk::test::Request &r) {
    if (r.opcode == 3)
        return QStringLiteral("exec: ") + QString::fromUtf8(r.payload);
    const bj::object o = json::parseObject(r.payload);
    return json::toQString(o.at("op").as_string());
}

QByteArray answerTo(const QString &name) {
    static const QHash<QString, QByteArray> answers = {
        {"whoami", R"({"user":"ann","role":"admin","workspace":"default","version":"2.1.0"})"},
        {"workspaces", R"({"workspaces":[{"name":"default","access":"write"},{"name":"other"}]})"},
        {"stats", R"({"fragmentation":0.1,"checksum_errors":0})"},
        {"users", R"({"users":[{"name":"vesk","builtin":true,"empty_password":false}]})"},
        {"exec: subscribe *", "+subscribed"},
        {"exec: audit failed-logins", "+no failed logins"},
        {"exec: workspace switch \"other\"", "+now in other"},
        {"exec: stats", "+keys 0"},
    };
    return answers.value(name, "{}");
}

// Answers every request in order until the next one named `held`, which it
// leaves waiting. Returns false when that never comes.
class Server {
public:
    ScriptedPeer peer;

    bool serveUntil(const QString &held) {
        for (;;) {
            if (!peer.waitForRequests(m_served + 1))
                return false;
            const QString name = nameOf(peer.requests()[m_served]);
            if (name == held)
                return true;
            peer.reply(0, answerTo(name));
            ++m_served;
        }
    }
    // Answers everything asked so far and whatever that leads to.
    bool serveAll() {
        while (QTest::qWaitFor([&] { return peer.requests().size() > m_served; }, 200)) {
            peer.reply(0, answerTo(nameOf(peer.requests()[m_served])));
            ++m_served;
        }
        return true;
    }

private:
    qsizetype m_served = 0;
};

QCoro::Task<void> runStats(Session *s) {
    co_await s->run(QStringLiteral("stats"));
}

// One await point: how to get there, and which request is left waiting.
struct AwaitPoint {
    bool loadFirst; // load completely before acting
    std::function<QCoro::Task<void>(Session *)> act;
    QString held;
    bool throws = true; // the health check never does
};

} // namespace

Q_DECLARE_METATYPE(AwaitPoint)

class SessionLifetimeTest : public QObject {
    Q_OBJECT
private slots:
    void destroyedWhileWaiting_data() {
        QTest::addColumn<AwaitPoint>("point");
        auto load = [](Session *s) { return s->load(); };
        auto check = [](Session *s) { return s->checkHealth(); };
        auto sw = [](Session *s) { return s->switchWorkspace(QStringLiteral("other")); };
        QTest::newRow("load, whoami") << AwaitPoint{false, load, "whoami"};
        QTest::newRow("load, workspaces") << AwaitPoint{false, load, "workspaces"};
        QTest::newRow("load, subscribe") << AwaitPoint{false, load, "exec: subscribe *"};
        QTest::newRow("run") << AwaitPoint{true, &runStats, "exec: stats"};
        QTest::newRow("switch, the switch")
            << AwaitPoint{true, sw, "exec: workspace switch \"other\""};
        QTest::newRow("switch, the reload") << AwaitPoint{true, sw, "whoami"};
        QTest::newRow("switch, the new subscription") << AwaitPoint{true, sw, "exec: subscribe *"};
        QTest::newRow("health check, stats") << AwaitPoint{true, check, "stats", false};
        QTest::newRow("security check, users") << AwaitPoint{true, check, "users", false};
        QTest::newRow("security check, audit")
            << AwaitPoint{true, check, "exec: audit failed-logins", false};
    }

    void destroyedWhileWaiting() {
        QFETCH(AwaitPoint, point);
        Server server;
        auto session = std::make_unique<Session>(
            std::make_unique<VeskClient>(connectedSocket(server.peer.port()).release()),
            QStringLiteral("localhost"), 2911, SessionTimings{1h, 500ms});
        QVERIFY(server.peer.waitForConnection());
        if (point.loadFirst) {
            auto loaded = std::make_shared<Outcome<void>>();
            settle(session->load(), loaded);
            // The load, and the check it starts.
            QVERIFY(server.serveUntil("exec: audit failed-logins"));
            QTRY_VERIFY(loaded->done);
            QCOMPARE(loaded->failure, QString());
            server.serveAll();
            QTRY_COMPARE(session->client()->pendingCount(), 0);
        }
        auto caller = std::make_shared<Outcome<void>>();
        settle(point.act(session.get()), caller);
        QVERIFY(server.serveUntil(point.held));
        QVERIFY(!caller->done);
        // A change arrives too, so the debounce timer is running.
        const int before = session->activityCount();
        server.peer.send(frame(9, "put a"));
        QTRY_COMPARE(session->activityCount(), before + 1);

        session.reset();
        QVERIFY(!caller->done);
        QTRY_VERIFY(caller->done);
        QCOMPARE(caller->failure, point.throws ? QStringLiteral("Disconnected.") : QString());
        QTRY_COMPARE(server.peer.socket()->state(), QAbstractSocket::UnconnectedState);
    }

    // Disposed first, as the program does, then destroyed with a request
    // still waiting: the same end.
    void disposedThenDestroyedWhileWaiting() {
        Server server;
        auto session = std::make_unique<Session>(
            std::make_unique<VeskClient>(connectedSocket(server.peer.port()).release()),
            QStringLiteral("localhost"), 2911, SessionTimings{1h, 500ms});
        QVERIFY(server.peer.waitForConnection());
        auto caller = std::make_shared<Outcome<void>>();
        settle(session->load(), caller);
        QVERIFY(server.serveUntil("workspaces"));
        session->dispose();
        server.peer.send(frame(9, "put a"));
        QTest::qWait(20);
        session.reset();
        QTRY_VERIFY(caller->done);
        QCOMPARE(caller->failure, QStringLiteral("Disconnected."));
    }

    // The server goes away while a load waits: the load fails with that
    // cause, and the session can still be destroyed safely afterwards.
    void connectionLostWhileLoading() {
        Server server;
        auto session = std::make_unique<Session>(
            std::make_unique<VeskClient>(connectedSocket(server.peer.port()).release()),
            QStringLiteral("localhost"), 2911, SessionTimings{1h, 500ms});
        QVERIFY(server.peer.waitForConnection());
        auto caller = std::make_shared<Outcome<void>>();
        settle(session->load(), caller);
        QVERIFY(server.serveUntil("workspaces"));
        server.peer.hangUp();
        QTRY_VERIFY(caller->done);
        QCOMPARE(caller->failure, QStringLiteral("The server closed the connection."));
        // The whoami reply had come whole: what it said stays read.
        QCOMPARE(session->user(), QStringLiteral("ann"));
        session.reset();
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(SessionLifetimeTest)
#include "session_lifetime_test.moc"
