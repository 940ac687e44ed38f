// The numbers behind the three charts: the sparkline's scale, the buckets
// and scale of the changes chart with its axis texts, the ring's sections,
// and the texts that read each chart out.

#include "widgets/charts_scales.h"

#include <QTest>

using namespace vesk;
using namespace vesk::charts;

// Lets the data columns below hold lists of doubles and of ints, which QFETCH reads back by type.
Q_DECLARE_METATYPE(QList<double>)
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Builds one activity item stamped ms before now; a negative ms dates it in the future. Only the
// kind and the time vary between tests.
ActivityItem itemAged(const QDateTime &now, qint64 ms, QString kind = QStringLiteral("change")) {
    return ActivityItem{std::move(kind), QStringLiteral("put k"), QStringLiteral("default"),
                        now.addMSecs(-ms)};
}

} // namespace

class ChartsScalesTest : public QObject {
    Q_OBJECT

private slots:
    // Worked numbers: 10, 20, 15 spans 10, a fifth is 2, so 8 to 22; the flat -10 line takes a
    // tenth of its size, 1, so -11 to -9. An empty series still draws two points at 0.
    void sparklineScale_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("empty series is a flat line at 0")
            << QList<double>{} << QList<double>{0, 0} << -1.0 << 1.0;
        QTest::newRow("single value is a flat line in a tenth of it")
            << QList<double>{5} << QList<double>{5, 5} << 4.5 << 5.5;
        QTest::newRow("single zero gets a margin of 1")
            << QList<double>{0} << QList<double>{0, 0} << -1.0 << 1.0;
        QTest::newRow("negative flat value uses its size")
            << QList<double>{-10, -10} << QList<double>{-10, -10} << -11.0 << -9.0;
        QTest::newRow("a spread gets a fifth of it either side")
            << QList<double>{10, 20, 15} << QList<double>{10, 20, 15} << 8.0 << 22.0;
    }
    void sparklineScale() {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, points);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QCOMPARE(sparklinePoints(values), points);
        // The range comes from the drawn points, not the raw values, so an empty series is scaled
        // as the flat line at 0 and gets -1 to 1.
        const Range range = sparklineRange(sparklinePoints(values));
        QCOMPARE(range.lo, lo);
        QCOMPARE(range.hi, hi);
    }

    void sparklineSummaryReadsLatestAndRange() {
        const auto plain = [](double v) { return QString::number(v); };
        QCOMPARE(sparklineSummary({}, plain), QStringLiteral("No figures yet"));
        QCOMPARE(sparklineSummary({3, 9, 1, 4}, plain),
                 QStringLiteral("Latest 4, lowest 1, highest 9"));
    }

    // Fifteen one-minute buckets, newest last: an item lands at 14 minus its whole minutes of age,
    // so 59.9 s is 0 minutes (bucket 14), 60 s gives 13 and 899 s is 14 minutes (bucket 0); 900 s
    // would be -1 and is dropped.
    void bucketsCountChangesByMinute_data() {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bucket"); // -1: not counted
        QTest::newRow("just now is the current minute") << 0LL << "change" << 14;
        QTest::newRow("59.9 s is still the current minute") << 59900LL << "change" << 14;
        QTest::newRow("a minute old is the one before") << 60000LL << "change" << 13;
        QTest::newRow("899 s counts in the oldest bar") << 899000LL << "change" << 0;
        QTest::newRow("900 s is outside the window") << 900000LL << "change" << -1;
        QTest::newRow("from the future is left out") << -1000LL << "change" << -1;
        QTest::newRow("alerts are not changes") << 5000LL << "warning" << -1;
    }
    void bucketsCountChangesByMinute() {
        QFETCH(qint64, ageMs);
        QFETCH(QString, kind);
        QFETCH(int, bucket);
        // One now feeds both the item and the count, so the age is exact and no time passes
        // between them.
        const QDateTime now = QDateTime::currentDateTime();
        QList<int> expected(15, 0);
        if (bucket >= 0)
            expected[bucket] = 1;
        QCOMPARE(changeBuckets({itemAged(now, ageMs, kind)}, now), expected);
    }

    void bucketsAddUpEveryItemOfTheList() {
        const QDateTime now = QDateTime::currentDateTime();
        QList<ActivityItem> items;
        // Ages run 0 to 299 s, so the oldest is 4 whole minutes old and lands in bucket 10.
        for (int i = 0; i < 300; ++i)
            items.append(itemAged(now, 1000LL * i));
        const QList<int> buckets = changeBuckets(items, now);
        QCOMPARE(buckets.size(), 15);
        // 300 items a second apart fill the last five minutes, 60 each.
        QCOMPARE(buckets.mid(10), (QList<int>{60, 60, 60, 60, 60}));
        QCOMPARE(buckets.mid(0, 10), QList<int>(10, 0));
    }

    // In these rows maxY is the largest count plus a quarter, rounded up, never below 4 (10 × 1.25
    // = 12.5 gives 13); the step is half of maxY rounded up (13 gives 7); ticks rise from 0 by the
    // step while within maxY, so 14 is left off.
    void barScaleRoundsUpFromTheLargestCount_data() {
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("maxY");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("nothing: 0 to 4, lines at 2 and 4") << 0 << 4 << 2 << QList<int>{0, 2, 4};
        QTest::newRow("3 stays on 4") << 3 << 4 << 2 << QList<int>{0, 2, 4};
        QTest::newRow("4 needs 5") << 4 << 5 << 3 << QList<int>{0, 3};
        QTest::newRow("10 gives 13 in steps of 7") << 10 << 13 << 7 << QList<int>{0, 7};
        QTest::newRow("100 gives 125") << 100 << 125 << 63 << QList<int>{0, 63};
    }
    void barScaleRoundsUpFromTheLargestCount() {
        QFETCH(int, largest);
        QFETCH(int, maxY);
        QFETCH(int, step);
        QFETCH(QList<int>, ticks);
        // Only the one count matters to the scale; its bucket is arbitrary and the other fourteen
        // are 0.
        QList<int> buckets(15, 0);
        buckets[7] = largest;
        const BarScale scale = barScale(buckets);
        QCOMPARE(scale.maxY, maxY);
        QCOMPARE(scale.step, step);
        QCOMPARE(barTicks(scale), ticks);
    }

    // Labels fall every five bars back from the newest (14, 9, 4); the tooltip's age is 15 minus x
    // minutes, so bar 14 reads 1 min ago and bar 0 reads 15.
    void barAxisAndTooltips_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("newest bar") << 14 << "now"
                                    << "2 change(s)\n1 min ago";
        QTest::newRow("five minutes back") << 9 << "-5m"
                                           << "2 change(s)\n6 min ago";
        QTest::newRow("ten minutes back") << 4 << "-10m"
                                          << "2 change(s)\n11 min ago";
        QTest::newRow("unlabelled minute") << 13 << ""
                                           << "2 change(s)\n2 min ago";
        QTest::newRow("oldest bar") << 0 << ""
                                    << "2 change(s)\n15 min ago";
    }
    void barAxisAndTooltips() {
        QFETCH(int, x);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        QCOMPARE(barAxisLabel(x), label);
        QCOMPARE(barTooltip(2, x), tooltip);
    }

    void changesSummaryNamesTheBusiestMinute() {
        QCOMPARE(changesSummary(QList<int>(15, 0)),
                 QStringLiteral("No changes in the last 15 minutes"));
        // Two minutes tie at 4; the summary names 3 min ago, which is bucket 12, the newer of the
        // two, and the total is 4 + 4 + 1 = 9.
        QList<int> buckets(15, 0);
        buckets[3] = 4;
        buckets[12] = 4;
        buckets[14] = 1;
        QCOMPARE(changesSummary(buckets),
                 QStringLiteral("9 change(s) in the last 15 minutes; the busiest minute, 3 min "
                                "ago, had 4"));
    }

    // The second argument is the gap in degrees cut from each section when there are two or more:
    // 1 of 4 is 90 degrees, less 3 is 87, and 3 of 4 is 270, less 3 is 267. One section, or an
    // all-zero ring with slice -1, keeps the whole 360.
    void donutSections_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("slices");
        QTest::addColumn<QList<double>>("sweeps");
        QTest::newRow("all zero is one full grey ring")
            << QList<double>{0, 0} << QList<int>{-1} << QList<double>{360};
        QTest::newRow("one slice is a whole ring without a gap")
            << QList<double>{5, 0} << QList<int>{0} << QList<double>{360};
        QTest::newRow("a zero slice among others leaves no gap of its own")
            << QList<double>{1, 0, 3} << QList<int>{0, 2} << QList<double>{87, 267};
        QTest::newRow("negative slices are left out")
            << QList<double>{-4, 1, 1} << QList<int>{1, 2} << QList<double>{177, 177};
    }
    void donutSections() {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, slices);
        QFETCH(QList<double>, sweeps);
        const QList<DonutSection> sections = charts::donutSections(values, 3);
        QCOMPARE(sections.size(), slices.size());
        // Every row yields at least one section, so first() is valid once the sizes match; each
        // section must start no earlier than the previous one ended.
        double start = sections.first().startDegrees;
        for (int i = 0; i < sections.size(); ++i) {
            QCOMPARE(sections.at(i).slice, slices.at(i));
            QCOMPARE(sections.at(i).sweepDegrees, sweeps.at(i));
            QVERIFY(sections.at(i).startDegrees >= start);
            start = sections.at(i).startDegrees + sections.at(i).sweepDegrees;
        }
        // Sections never run past the full turn.
        QVERIFY(start <= 360 + sections.first().startDegrees);
    }
};

QTEST_GUILESS_MAIN(ChartsScalesTest)
#include "charts_scales_test.moc"
