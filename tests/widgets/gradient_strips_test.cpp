// The strips a gradient headline is drawn in: each in the gradient's colour
// at its middle, side by side from the start to the gradient's end and on to
// the text's edge, close enough in colour that no step between two shows.

#include "theme.h"
#include "widgets/gradient_strips.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace vesk;

namespace {

// Positions pair with brandColors() by index, so the middle brand colour sits at 0.55 rather than
// halfway along.
const QList<qreal> brandPositions{0, 0.55, 1};
// Built afresh on each call from the palette's three title colours; the tests compare against its
// entries, so it must stay in the same order as brandPositions.
QList<QColor> brandColors() {
    return {QColor::fromRgba(palette::brandTitleTop), QColor::fromRgba(palette::brandTitleMiddle),
            QColor::fromRgba(palette::brandTitleBottom)};
}

// The largest absolute difference over red, green, blue and alpha. For example, (10, 20, 30, 255)
// against (12, 17, 30, 250) gives max(2, 3, 0, 5) = 5.
int channelStep(const QColor &a, const QColor &b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

} // namespace

class GradientStripsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a list of stops, a place t along the gradient and the colour expected there;
    // the empty row expects transparent.
    void theColourFollowsTheStops_data() {
        QTest::addColumn<QList<QColor>>("colors");
        QTest::addColumn<QList<qreal>>("positions");
        QTest::addColumn<qreal>("t");
        QTest::addColumn<QColor>("expected");
        const QList<QColor> bw{Qt::black, Qt::white};
        QTest::newRow("at the first stop") << bw << QList<qreal>{0, 1} << 0.0 << QColor(Qt::black);
        // Halfway from 0 to 255 is 127.5, so 128 is expected and the one-level tolerance in the
        // test accepts either rounding.
        QTest::newRow("halfway between two stops")
            << bw << QList<qreal>{0, 1} << 0.5 << QColor(128, 128, 128);
        // With the first stop at 0.2, a t of 0.1 lies before every stop and takes the first colour
        // unblended.
        QTest::newRow("before the first stop is its colour")
            << bw << QList<qreal>{0.2, 1} << 0.1 << QColor(Qt::black);
        QTest::newRow("after the last stop is its colour")
            << bw << QList<qreal>{0, 0.5} << 0.9 << QColor(Qt::white);
        QTest::newRow("at a middle stop")
            << brandColors() << brandPositions << 0.55 << brandColors().at(1);
        // Black, red and white, with red and white both at 0.5: a t of 0.5 must give red, the
        // earlier of the two stops placed there.
        QTest::newRow("two stops at one place: the later one from there")
            << QList<QColor>{Qt::black, Qt::red, Qt::white} << QList<qreal>{0, 0.5, 0.5} << 0.5
            << QColor(Qt::red);
        // Three colours but only two positions: the unmatched red is dropped, so t = 1 gives
        // white.
        QTest::newRow("a colour without a position is left out")
            << QList<QColor>{Qt::black, Qt::white, Qt::red} << QList<qreal>{0, 1} << 1.0
            << QColor(Qt::white);
        QTest::newRow("no stops: nothing")
            << QList<QColor>{} << QList<qreal>{} << 0.5 << QColor(Qt::transparent);
    }
    // A tolerance of one level per channel absorbs rounding in the blend.
    void theColourFollowsTheStops() {
        QFETCH(QList<QColor>, colors);
        QFETCH(QList<qreal>, positions);
        QFETCH(qreal, t);
        QFETCH(QColor, expected);
        const QColor got = GradientStrips::colorAt(colors, positions, t);
        QVERIFY2(channelStep(got, expected) <= 1,
                 qPrintable(got.name(QColor::HexArgb) + " for " + expected.name(QColor::HexArgb)));
    }

    // The gradient is 331.5 long, cut into strips 12 wide, and the strips go on to an extent of
    // 500.
    void stripsRunSideBySideToTheTextsEdge() {
        GradientStrips strips;
        strips.setColors(brandColors());
        strips.setPositions(brandPositions);
        strips.setStripWidth(12);
        strips.setLength(331.5);
        strips.setExtent(500);

        const QList<GradientStrip> &rows = strips.rows();
        // ceil(331.5 / 12) = 28 strips cover the gradient, since 27 * 12 = 324 falls short; one
        // more strip covers 331.5 to 500.
        QCOMPARE(rows.size(), 28 + 1);
        qreal reached = 0;
        for (const GradientStrip &strip : rows) {
            // Each strip must start exactly where the previous one ended, so there are no gaps or
            // overlaps.
            QCOMPARE(strip.offset, reached);
            QVERIFY(strip.span > 0);
            reached = strip.offset + strip.span;
        }
        // The strips end exactly at the extent, not at the gradient's length.
        QCOMPARE(reached, 500.0);
        // Each strip is the gradient at its middle; past the end, its last colour.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            const GradientStrip &strip = rows.at(i);
            // The gradient is sampled at the strip's middle over the length; a strip from 0 to 12
            // would be sampled at 6 / 331.5, about 0.018.
            QCOMPARE(strip.color, GradientStrips::colorAt(brandColors(), brandPositions,
                                                          (strip.offset + strip.span / 2) / 331.5));
        }
        // The last strip starts where the gradient ends and holds its final colour up to the
        // extent.
        QCOMPARE(rows.last().offset, 331.5);
        QCOMPARE(rows.last().color, brandColors().last());
        // Neighbours differ by a few levels of a channel at most: no visible step.
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY2(channelStep(rows.at(i - 1).color, rows.at(i).color) <= 6,
                     qPrintable(QString::number(i)));
    }

    // No strip width or extent is set here: 120 gives exactly 10 rows and later spans of 12, so no
    // extra strip follows the gradient's end.
    void aChangedTextMovesTheStrips() {
        GradientStrips strips;
        strips.setColors({Qt::black, Qt::white});
        strips.setPositions({0, 1});
        strips.setLength(120);
        QCOMPARE(strips.rowCount(), 10);
        const QColor firstBefore = strips.rows().first().color;

        // Doubling the length from 10 to 20 rows must emit countChanged exactly once.
        QSignalSpy count(&strips, &RowListModelBase::countChanged);
        strips.setLength(240);
        QCOMPARE(strips.rowCount(), 20);
        QCOMPARE(count.count(), 1);
        // The first strip's middle moves from 6 / 120 = 0.05 to 6 / 240 = 0.025 of the way along,
        // so its colour changes.
        QVERIFY(strips.rows().first().color != firstBefore);
        // The model's roles give the same numbers: the last row starts at 19 * 12 = 228 and spans
        // 12.
        QCOMPARE(strips.data(strips.index(19), GradientStrips::OffsetRole).toReal(), 228.0);
        QCOMPARE(strips.data(strips.index(19), GradientStrips::SpanRole).toReal(), 12.0);
    }

    // atMost bounds the row count: 0 for empty, negative or NaN sizes, 512 for huge lengths, and
    // ceil(100 / 12) = 9 when the extent is infinite, so no strip reaches to infinity.
    void nonsenseSizesDrawNothingOrLittle_data() {
        QTest::addColumn<qreal>("length");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<int>("atMost");
        QTest::newRow("no text yet") << 0.0 << 0.0 << 0;
        QTest::newRow("a negative length") << -50.0 << 0.0 << 0;
        QTest::newRow("not a number") << qreal(std::nan("")) << qreal(std::nan("")) << 0;
        QTest::newRow("a runaway length") << 1e9 << 0.0 << 512;
        QTest::newRow("a length past any integer") << 1e300 << 0.0 << 512;
        QTest::newRow("an infinite extent") << 100.0 << qreal(INFINITY) << 9;
    }
    void nonsenseSizesDrawNothingOrLittle() {
        QFETCH(qreal, length);
        QFETCH(qreal, extent);
        QFETCH(int, atMost);
        GradientStrips strips;
        strips.setColors({Qt::black, Qt::white});
        strips.setPositions({0, 1});
        strips.setLength(length);
        strips.setExtent(extent);
        // With 512 strips to cover a length of 1e9, each strip must be about 1e9 / 512, roughly
        // 1.95e6, wide.
        QVERIFY(strips.rowCount() <= atMost);
        qreal reached = 0;
        for (const GradientStrip &strip : strips.rows()) {
            // The strips stay contiguous even when they are capped.
            QCOMPARE(strip.offset, reached);
            reached = strip.offset + strip.span;
        }
        // Only a positive finite length has to be covered; the relative slack of 1e-9 allows for
        // rounding when spans are summed at 1e300.
        if (length > 0 && std::isfinite(length))
            QVERIFY(reached >= length * (1 - 1e-9));
    }
};

// No window is needed: every check reads the model's rows and colours.
QTEST_GUILESS_MAIN(GradientStripsTest)
#include "gradient_strips_test.moc"
