// The formatters whose output other texts quote verbatim ("Expires in
// {duration}.", "{size} of live data"), and the timing rules of entrances and
// the skeleton list.

#include "widgets/formatting.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vesk;

class FormattingTest : public QObject {
    Q_OBJECT

private slots:
    // Only the two largest units are kept and the rest is cut, not rounded: 3 days, 4 hours and 59
    // seconds reads 3d 4h, and 90061 s, which is 1d 1h 1m 1s, reads 1d 1h.
    void durationKeepsTheTwoLargestUnits_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0s";
        QTest::newRow("last plain second") << 59.0 << "59s";
        QTest::newRow("fraction truncated, not rounded") << 59.9 << "59s";
        QTest::newRow("negative stays in seconds") << -5.0 << "-5s";
        QTest::newRow("first minute") << 60.0 << "1m 0s";
        QTest::newRow("minutes not zero-filled") << 125.0 << "2m 5s";
        QTest::newRow("last minute") << 3599.0 << "59m 59s";
        QTest::newRow("first hour drops seconds") << 3600.0 << "1h 0m";
        QTest::newRow("hour and a bit") << 3661.0 << "1h 1m";
        QTest::newRow("last hour of the day") << 86399.0 << "23h 59m";
        QTest::newRow("first day") << 86400.0 << "1d 0h";
        QTest::newRow("day drops minutes") << 90061.0 << "1d 1h";
        QTest::newRow("days and hours") << 3 * 86400.0 + 4 * 3600.0 + 59 << "3d 4h";
        QTest::newRow("absurdly long does not overflow") << 1e300 << "104166666666666d 16h";
        QTest::newRow("not a number") << std::nan("") << "-";
    }
    void durationKeepsTheTwoLargestUnits() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds), text);
    }

    // Steps of 1024, with one decimal for KB and MB, two for GB, and no unit above GB. The unit is
    // chosen before rounding: 1048575 B is just under 1024 squared, so it stays in KB, where
    // 1023.999 rounds to 1024.0.
    void sizeCountsInPowersOf1024_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "0 B";
        QTest::newRow("largest byte count") << 1023.0 << "1023 B";
        QTest::newRow("one kilobyte keeps its decimal") << 1024.0 << "1.0 KB";
        QTest::newRow("kilobyte and a half") << 1536.0 << "1.5 KB";
        QTest::newRow("just below a megabyte") << 1048575.0 << "1024.0 KB";
        QTest::newRow("one megabyte") << 1048576.0 << "1.0 MB";
        QTest::newRow("megabytes round to nearest") << 1048576.0 * 2.46 << "2.5 MB";
        QTest::newRow("one gigabyte has two decimals") << 1073741824.0 << "1.00 GB";
        QTest::newRow("terabytes stay in gigabytes") << 1099511627776.0 << "1024.00 GB";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "-";
    }
    void sizeCountsInPowersOf1024() {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(humanSize(bytes), text);
    }

    void timeIsLocalAndZeroPadded() {
        // Built in local time so the expected text holds in whatever time zone the test runs.
        const QDateTime local(QDate(2024, 3, 1), QTime(9, 5, 7), Qt::LocalTime);
        QCOMPARE(formatTime(double(local.toSecsSinceEpoch())),
                 QStringLiteral("2024-03-01 09:05:07"));
        // Fractions are cut, never rounded up into the next second.
        QCOMPARE(formatTime(local.toSecsSinceEpoch() + 0.9), QStringLiteral("2024-03-01 09:05:07"));
        // Second 1 of the epoch is formatted through Qt for the same reason; 1.9 must still read
        // as that second, not the next.
        const QString second1 = QDateTime::fromSecsSinceEpoch(1).toLocalTime().toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(formatTime(1.9), second1);
    }

    // Each row goes through the QVariant overload on a Format object; zero and negative count as
    // no time, alike with a missing value, a null and text that is no number.
    void timeWithoutAMeaningfulValueIsADash_data() {
        QTest::addColumn<QVariant>("seconds");
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("zero") << QVariant(0.0);
        QTest::newRow("negative") << QVariant(-3.0);
        QTest::newRow("beyond any calendar") << QVariant(1e300);
        QTest::newRow("not a number") << QVariant(QStringLiteral("soon"));
    }
    void timeWithoutAMeaningfulValueIsADash() {
        QFETCH(QVariant, seconds);
        QCOMPARE(Format().formatTime(seconds), QStringLiteral("-"));
    }

    // The delay is 30 ms per index, capped at 360 ms from index 12 on; a negative index gets 0.
    void entrancesStartThirtyMillisecondsApart_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delay");
        QTest::newRow("first at once") << 0 << 0;
        QTest::newRow("second") << 1 << 30;
        QTest::newRow("thirteenth is the last to wait longer") << 12 << 360;
        QTest::newRow("later rows wait no longer") << 40 << 360;
        QTest::newRow("negative starts at once") << -3 << 0;
    }
    void entrancesStartThirtyMillisecondsApart() {
        QFETCH(int, index);
        QFETCH(int, delay);
        QCOMPARE(entranceDelay(index), delay);
    }

    // The list fits 70 plus 37 × row taken modulo 120, so widths stay between 70 and 189: row 4
    // gives 148 mod 120 = 28, so 98, and row 7 gives 259 mod 120 = 19, so 89.
    void skeletonRowsVaryTheirMiddleWidth() {
        const QList<int> expected = {70, 107, 144, 181, 98, 135, 172, 89, 126};
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(skeletonRowWidth(row), expected.at(row));
    }
};

QTEST_GUILESS_MAIN(FormattingTest)
#include "formatting_test.moc"
