// A flood of pushed changes, ten thousand a second, reaching a loaded
// session in bursts with pauses between them. The feed stays at 300 items,
// `touch` comes once per pause (never inside a burst), memory does not grow
// from one burst to the next, and the event loop keeps running timers and
// answering requests meanwhile. The full ten-second flood, with the event
// loop's delays measured, is bench/flood.

#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "state/session.h"
#include "support/async_helpers.h"
#include "support/flood_peer.h"
#include "support/process_memory.h"

#include <QTest>
#include <QTimer>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

QCoro::Task<void> ping(Session *session, bool *answered) {
    co_await session->run(QStringLiteral("ping"));
    *answered = true;
}

} // namespace

class FloodTest : public QObject {
    Q_OBJECT
private slots:
    void floodReachesALoadedSession() {
        constexpr int bursts = 3;
        constexpr int perBurst = 4000; // 0.4 s at the rate below
        constexpr int perSecond = 10000;

        FloodPeer peer;
        QVERIFY(peer.port() != 0);
        peer.answer("whoami",
                    R"({"user":"ann","role":"editor","workspace":"default","version":"2.1.0"})");
        peer.answer("workspaces", R"({"workspaces":[{"name":"default","access":"write"}]})");
        // A debounce longer than the program's, so that only a machine that
        // stops this process for most of a second could split a burst.
        Session session(std::make_unique<VeskClient>(connectedSocket(peer.port()).release()),
                        QStringLiteral("localhost"), 2911, SessionTimings{1h, 750ms});
        vesk::waitFor(session.load());

        qint64 received = 0;
        QObject::connect(session.client(), &VeskClient::notification, &session,
                         [&] { ++received; });
        int largestFeed = 0;
        int lastRevision = session.revision();
        QList<qint64> touchedAt; // notifications received when each touch came
        QObject::connect(&session, &Session::changed, &session, [&] {
            largestFeed = std::max(largestFeed, session.activityCount());
            if (session.revision() != lastRevision) {
                lastRevision = session.revision();
                touchedAt << received;
            }
        });
        int zeroTimerRuns = 0;
        QTimer zero;
        zero.setInterval(0);
        QObject::connect(&zero, &QTimer::timeout, &zero, [&] { ++zeroTimerRuns; });
        zero.start();

        QList<qint64> burstEnds;
        QList<qint64> heapAfter;
        for (int b = 0; b < bursts; ++b) {
            const int runsBefore = zeroTimerRuns;
            bool answered = false;
            peer.flood(perBurst, perSecond);
            ping(&session, &answered);
            QVERIFY(QTest::qWaitFor([&] { return peer.floodDone() && received == peer.sent(); },
                                    60000));
            const int runsDuring = zeroTimerRuns - runsBefore;
            burstEnds << received;
            QTRY_VERIFY(answered);
            // The pause: the touch that ends it, then the next burst.
            QTRY_COMPARE_WITH_TIMEOUT(touchedAt.size(), b + 1, 10000);
            heapAfter << heapInUse();
            qInfo("burst %d: %d notifications in %.2f s, zero-length timer ran %d times", b + 1,
                  perBurst, peer.lastFloodSeconds(), runsDuring);
            QVERIFY2(runsDuring > 0, "the event loop ran no timer during the burst");
        }

        QCOMPARE(received, qint64(bursts) * perBurst);
        QCOMPARE(session.activityCount(), 300);
        QCOMPARE(largestFeed, 300);
        QCOMPARE(session.activity().first().title,
                 QStringLiteral("put flood:%1").arg(received - 1));
        QCOMPARE(session.lastEventText(), QStringLiteral("put flood:%1").arg(received - 1));
        // One touch per pause, each after the last change of its burst.
        QCOMPARE(touchedAt, burstEnds);
        // The feed is capped, so the heap is the same after every burst.
        const qint64 growth = heapAfter.last() - heapAfter.first();
        qInfo("heap after the first burst %lld KiB, after the last %+lld KiB",
              heapAfter.first() / 1024, growth / 1024);
        QVERIFY2(growth < 4 * MiB, qPrintable(QString::number(growth)));
    }
};

QTEST_GUILESS_MAIN(FloodTest)
#include "flood_test.moc"
