// The countdown beside an expiring key: what it says each second, when it
// turns urgent, and that it calls back exactly once, a second after zero,
// and never once its view is gone. A test clock stands in for the wall clock
// and the ticks are short, so a minute passes at once.

#include "main.h"
#include "support/mounted_qml.h"
#include "widgets/countdown.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// The time every countdown reads while it exists.
struct TestClock {
    qint64 now = 1'790'000'000'000;
    TestClock() {
        countdown_clock::setSource([this] { return now; });
    }
    ~TestClock() { countdown_clock::setSource({}); }
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

    QDateTime dateTime() const { return QDateTime::fromMSecsSinceEpoch(now); }
    void advance(std::chrono::milliseconds by) { now += by.count(); }
};

// Nothing of the countdown is left to fire.
bool idle(const CountdownState &state) {
    for (const QTimer *timer : state.findChildren<QTimer *>())
        if (timer->isActive())
            return false;
    return true;
}

std::unique_ptr<CountdownState> countdown(const TestClock &clock, qint64 ttl,
                                          const QString &prefix = {}) {
    auto state = std::make_unique<CountdownState>();
    state->setPrefix(prefix);
    state->setLoadedAt(clock.dateTime());
    state->setTtl(ttl);
    return state;
}

} // namespace

class CountdownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareApplication(*qGuiApp);
        CountdownState::setTimings({10ms, 10ms});
    }

    void countsDownFromTheLoadTime_data() {
        QTest::addColumn<qint64>("ttl");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");
        QTest::newRow("loaded now") << qint64(61) << 0 << "Expires in 1m 1s" << false;
        QTest::newRow("part of a second is not a second")
            << qint64(61) << 999 << "Expires in 1m 1s" << false;
        QTest::newRow("a minute left is urgent")
            << qint64(61) << 1000 << "Expires in 1m 0s" << true;
        QTest::newRow("last second") << qint64(61) << 60999 << "Expires in 1s" << true;
        QTest::newRow("zero is expired") << qint64(61) << 61000 << "Expired" << true;
        QTest::newRow("long past is expired") << qint64(61) << 3600000 << "Expired" << true;
        QTest::newRow("hours") << qint64(7325) << 0 << "Expires in 2h 2m" << false;
        QTest::newRow("days") << qint64(90061) << 0 << "Expires in 1d 1h" << false;
    }
    void countsDownFromTheLoadTime() {
        QFETCH(qint64, ttl);
        QFETCH(int, elapsedMs);
        TestClock clock;
        auto state = countdown(clock, ttl, QStringLiteral("Expires in "));
        clock.advance(std::chrono::milliseconds(elapsedMs));
        QTEST(state->text(), "text");
        QTEST(state->urgent(), "urgent");
        QCOMPARE(state->secondsLeft(), ttl - elapsedMs / 1000);
    }

    void ticksAndCallsBackOnceASecondAfterZero() {
        TestClock clock;
        auto state = countdown(clock, 2);
        QSignalSpy ticked(state.get(), &CountdownState::ticked);
        QSignalSpy expired(state.get(), &CountdownState::expired);
        QVERIFY(state->running());
        QCOMPARE(state->text(), QStringLiteral("2s"));

        clock.advance(1s);
        QVERIFY(ticked.wait());
        QCOMPARE(state->text(), QStringLiteral("1s"));
        QVERIFY(state->running());
        QCOMPARE(expired.count(), 0);

        clock.advance(1s);
        QTRY_VERIFY(!state->running());
        QCOMPARE(state->text(), QStringLiteral("Expired"));
        QTRY_COMPARE(expired.count(), 1);
        QVERIFY(idle(*state));

        // Given the same report again, it stays quiet.
        state->setTtl(2);
        state->setLoadedAt(state->loadedAt());
        QVERIFY(idle(*state));

        // A reload with a new time to live rearms it.
        state->setLoadedAt(clock.dateTime());
        QVERIFY(state->running());
        clock.advance(2s);
        QTRY_COMPARE(expired.count(), 2);
    }

    void aCountdownBornExpiredNeverCallsBack_data() {
        QTest::addColumn<qint64>("ttl");
        QTest::addColumn<int>("loadedAgoMs");
        QTest::newRow("nothing to live") << qint64(0) << 0;
        QTest::newRow("less than nothing") << qint64(-5) << 0;
        QTest::newRow("reported long ago") << qint64(10) << 20000;
    }
    void aCountdownBornExpiredNeverCallsBack() {
        QFETCH(qint64, ttl);
        QFETCH(int, loadedAgoMs);
        TestClock clock;
        // Made now, for a report loaded that long ago.
        auto state = std::make_unique<CountdownState>();
        state->setLoadedAt(clock.dateTime().addMSecs(-loadedAgoMs));
        state->setTtl(ttl);
        QCOMPARE(state->text(), QStringLiteral("Expired"));
        QVERIFY(state->isExpired());
        QVERIFY(idle(*state));
    }

    void aDiscardedCountdownNeverCallsBack() {
        // A call back due a while after zero, so that the countdown can be
        // discarded in between.
        CountdownState::setTimings({10ms, 300ms});
        TestClock clock;
        int calls = 0;
        auto gone = countdown(clock, 1);
        connect(gone.get(), &CountdownState::expired, this, [&calls] { ++calls; });
        clock.advance(1s);
        // Discarded after zero, while its call is still due.
        QTRY_VERIFY(!gone->running());
        gone.reset();

        // A countdown started afterwards runs out after the discarded one
        // would have called.
        auto later = countdown(clock, 1);
        QSignalSpy laterExpired(later.get(), &CountdownState::expired);
        clock.advance(1s);
        QVERIFY(laterExpired.wait());
        QCOMPARE(calls, 0);
        CountdownState::setTimings({10ms, 10ms});
    }

    void theViewAlarmsInTheLastMinute() {
        TestClock clock;
        MountedQml view("Countdown { prefix: \"Expires in \"; fontSize: 12.5 }",
                        {{"loadedAt", clock.dateTime()}, {"ttl", 61}});
        QVERIFY2(view.item(), qPrintable(view.errors()));

        QQuickItem *text = view.find("countdownText");
        QQuickItem *icon = view.find("countdownIcon");
        QVERIFY(text && icon);
        const QColor amber = QColor::fromRgba(0xFFF7B955), red = QColor::fromRgba(0xFFF4646E);
        QCOMPARE(text->property("text").toString(), QStringLiteral("Expires in 1m 1s"));
        QCOMPARE(text->property("color").value<QColor>(), amber);
        QCOMPARE(icon->property("color").value<QColor>(), amber);
        QCOMPARE(text->property("font").value<QFont>().weight(), QFont::Medium);
        QCOMPARE(icon->property("name").toString(), QStringLiteral("schedule"));

        clock.advance(1s);
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Expires in 1m 0s"));
        QCOMPARE(text->property("color").value<QColor>(), red);
        QCOMPARE(text->property("font").value<QFont>().weight(), QFont::DemiBold);
        // Figures of one width: counting does not make the text jump.
        clock.advance(49s);
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Expires in 11s"));
        const qreal elevenWidth = text->width();
        clock.advance(1s);
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Expires in 10s"));
        QCOMPARE(text->width(), elevenWidth);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(text);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Expires in 10s"));
        clock.advance(9s);

        QSignalSpy expired(view.item(), SIGNAL(expired()));
        clock.advance(1s);
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Expired"));
        QCOMPARE(icon->property("name").toString(), QStringLiteral("timer_off"));
        QCOMPARE(text->property("color").value<QColor>(), red);
        QTRY_COMPARE(expired.count(), 1);
    }
};

QTEST_MAIN(CountdownTest)
#include "countdown_test.moc"
