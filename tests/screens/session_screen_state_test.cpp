// The base of the screen states that follow a session: which notifications
// reload, what `loading` and `error` say, and that a state hears only from
// the session it follows now.

#include "protocol/pending.h"
#include "screens/session_screen_state.h"
#include "state/session_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;
using namespace vesk::test;

namespace {

// Loads by asking the server for "stats"; a test may hold a load open.
class CountingState : public SessionScreenState {
public:
    // The Follow mode decides whether notifications lead to loads or only to sessionNotified.
    explicit CountingState(Follow follow) : SessionScreenState(follow) {}

    // Counts how many times load() has started.
    int loads = 0;
    // Counts sessionNotified calls.
    int notices = 0;
    // While set, each load waits on it before asking the server, which keeps `loading` true.
    std::optional<Pending<bool>> gate;

protected:
    void sessionNotified() override {
        ++notices;
        SessionScreenState::sessionNotified();
    }
    QCoro::Task<void> load() override {
        ++loads;
        // Guards the session across the wait below: the QPointer reads null if the session is
        // destroyed meanwhile, and the load then ends quietly.
        QPointer<Session> s = session();
        if (gate) {
            // Awaits a copy, so the test can reset `gate` while this load is still waiting on it.
            Pending<bool> open = *gate;
            co_await open;
        }
        if (!s)
            co_return;
        // Asks the server for "stats"; the tests count these requests on the fake server, and its
        // scripted answer decides whether the load fails.
        json::bj::object request{{"op", "stats"}};
        co_await s->client()->api(std::move(request));
    }
};

} // namespace

class SessionScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    void revisionFollowersReloadOnlyWhenTheRevisionMoved() {
        FakeSession f;
        // An empty result means the fake session loaded without error.
        QCOMPARE(f.load(), QString());
        CountingState state(SessionScreenState::Follow::Revision);
        state.setSession(f.session.get());
        QTRY_COMPARE(state.loads, 1);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.loadedRevision(), f.session->revision());

        // Notifications that leave the revision alone change nothing here.
        f.session->clearActivity();
        f.session->record(ActivityItem::make(QStringLiteral("info"), QStringLiteral("hello"), {}));
        // One notice from setSession and one for each of the two notifications, with no load
        // added.
        QVERIFY(state.notices >= 3);
        QCOMPARE(state.loads, 1);

        // Moving the revision is what triggers a reload.
        f.session->touch();
        QTRY_COMPARE(state.loads, 2);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.loadedRevision(), f.session->revision());
    }

    // Changes pushed closer together than the debounce delay, for longer than
    // it: a screen that follows the revision reloads once, after the last.
    void aLongBurstOfChangesReloadsOnceAfterItsEnd() {
        constexpr auto delay = 1000ms;
        // The second timing is the debounce delay of 1 s. Pushes every 100 ms over 1.5 s keep
        // restarting it.
        FakeSession f(SessionTimings{1h, delay});
        QCOMPARE(f.load(), QString());
        CountingState state(SessionScreenState::Follow::Revision);
        state.setSession(f.session.get());
        QTRY_COMPARE(state.loads, 1);
        QTRY_VERIFY(!state.loading());
        const qsizetype statsBefore = f.server.count(QStringLiteral("stats"));

        constexpr int burst = 15; // one every 100 ms: 1.5 s in all
        int pushed = 0;
        QTimer pusher;
        pusher.setTimerType(Qt::PreciseTimer);
        pusher.setInterval(delay / 10);
        connect(&pusher, &QTimer::timeout, this, [&] {
            f.server.push(QStringLiteral("put order:%1").arg(++pushed));
            if (pushed == burst)
                pusher.stop();
        });
        QList<int> loadsAtEachChange;
        connect(f.session.get(), &Session::changed, this, [&] {
            // `changed` can fire more than once per push, so the load count is recorded only when
            // the activity has grown, giving one entry per push.
            if (f.session->activity().size() > loadsAtEachChange.size())
                loadsAtEachChange << state.loads;
        });
        pusher.start();
        QVERIFY(waitUntil([&] { return f.session->activity().size() == burst; }, 10000));
        // Every push found one load so far, so nothing reloaded during the burst.
        QCOMPARE(loadsAtEachChange, QList<int>(burst, 1));

        QTRY_COMPARE(state.loads, 2);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.loadedRevision(), f.session->revision());
        // After the burst ends, exactly one more "stats" request reached the server.
        QCOMPARE(f.server.count(QStringLiteral("stats")), statsBefore + 1);
        // Nothing is left waiting to reload once more.
        for (QTimer *timer : f.session->findChildren<QTimer *>())
            QVERIFY(!timer->isSingleShot() || !timer->isActive());
        QCOMPARE(state.loads, 2);
    }

    void aFailedLoadIsTheErrorUntilOneSucceeds() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        // Makes the next "stats" request answer with this error.
        f.server.answer("stats", "permission denied", 1);
        CountingState state(SessionScreenState::Follow::Revision);
        QSignalSpy errors(&state, &SessionScreenState::errorChanged);
        QSignalSpy loading(&state, &SessionScreenState::loadingChanged);
        state.setSession(f.session.get());
        QTRY_COMPARE(state.error(), QStringLiteral("permission denied"));
        QVERIFY(!state.loading());
        // `loading` goes on, then off: two changes.
        QCOMPARE(loading.size(), 2); // on, then off

        // Afterwards the fake server answers "stats" with an empty object, so the next load
        // succeeds.
        f.server.answer("stats", "{}");
        f.session->touch();
        QTRY_COMPARE(state.loads, 2);
        QTRY_COMPARE(state.error(), QString());
        // The error was set once and cleared once.
        QCOMPARE(errors.size(), 2);
    }

    void aReloadAskedForDuringALoadFollowsIt() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        CountingState state(SessionScreenState::Follow::Revision);
        Pending<bool> gate;
        state.gate = gate;
        state.setSession(f.session.get());
        QTRY_COMPARE(state.loads, 1);
        // The gate holds the first load open.
        QVERIFY(state.loading());
        f.session->touch();
        f.session->touch();
        // The touches during that load start no new one.
        QCOMPARE(state.loads, 1);
        // The gate is reset before it opens, so the follow-up load does not wait too.
        state.gate.reset();
        gate.complete(true);
        // After the held load finishes, a reload follows for the touches made during it.
        QTRY_COMPARE(state.loads, 2);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.loadedRevision(), f.session->revision());
    }

    void aStateHearsOnlyTheSessionItFollows() {
        FakeSession first;
        FakeSession second;
        QCOMPARE(first.load(), QString());
        QCOMPARE(second.load(), QString());
        CountingState state(SessionScreenState::Follow::Revision);
        QSignalSpy sessions(&state, &SessionScreenState::sessionChanged);
        state.setSession(first.session.get());
        QTRY_COMPARE(state.loads, 1);
        state.setSession(second.session.get());
        // Each switch to a different session emits sessionChanged once.
        QCOMPARE(sessions.size(), 2);
        QTRY_COMPARE(state.loads, 2);
        QTRY_VERIFY(!state.loading());
        // The old session's notifications no longer reach the state.
        first.session->touch();
        QCOMPARE(state.loads, 2);
        // Setting the session it already follows emits nothing and starts no load.
        state.setSession(second.session.get()); // the same again: nothing
        QCOMPARE(sessions.size(), 2);
    }

    void fieldFollowersRebuildOnEveryNotificationAndNeverLoad() {
        FakeSession f;
        QCOMPARE(f.load(), QString());
        CountingState state(SessionScreenState::Follow::Fields);
        state.setSession(f.session.get());
        // In Fields mode, setSession itself gives one notice.
        QCOMPARE(state.notices, 1);
        f.session->touch();
        f.session->clearActivity();
        // Each later notification adds one notice, and none of them starts a load.
        QCOMPARE(state.notices, 3);
        QCOMPARE(state.loads, 0);
        QVERIFY(!state.loading());
    }

    void theSessionMustBeGivenInQml() {
        const QMetaObject &meta = SessionScreenState::staticMetaObject;
        const QMetaProperty session = meta.property(meta.indexOfProperty("session"));
        // The session property is required, so QML must set it, and its changes are announced.
        QVERIFY(session.isRequired());
        QVERIFY(session.hasNotifySignal());
        // `loading` and `error` each have a notify signal, so bindings to them update.
        for (const char *name : {"loading", "error"})
            QVERIFY(meta.property(meta.indexOfProperty(name)).hasNotifySignal());
    }
};

// Runs the test with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(SessionScreenStateTest)
#include "session_screen_state_test.moc"
