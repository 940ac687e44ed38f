// The soft glow under panels, dialogs and menus, as the window shows it: the
// falloff of a rectangular glow with rounded corners (a product of two
// smooth steps, strengthened by the spread and squared), placed around the
// item and stretched between its corners without seams.

#include "main.h"
#include "support/mounted_qml.h"
#include "widgets/soft_glow.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace vesk;
using namespace vesk::test;

namespace {

// The glow's strength at a pixel of the window, from the definition of the
// effect it replaces: the painted area reaches glowRadius plus the corner
// radius past the item, and fades over (1 - spread)^2 * glowRadius + twice
// the corner radius from each of its edges.
double expectedStrength(QRectF item, double glowRadius, double spread, double cornerRadius,
                        QPoint pixel) {
    const double corner =
        std::clamp(cornerRadius, 0.0, std::min(item.width(), item.height()) / 2 + glowRadius);
    const QRectF area = item.adjusted(-(glowRadius + corner), -(glowRadius + corner),
                                      glowRadius + corner, glowRadius + corner);
    const double falloff = (1 - spread) * (1 - spread) * glowRadius + 2 * corner;
    const auto step = [falloff](double distance) {
        const double t = std::clamp(distance / falloff, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    const double x = pixel.x() + 0.5;
    const double y = pixel.y() + 0.5;
    if (!area.contains(QPointF(x, y)))
        return 0;
    const double alpha = step(std::min(x - area.left(), area.right() - x)) *
                         step(std::min(y - area.top(), area.bottom() - y));
    const double low = spread / 2;
    const double lifted = std::clamp((alpha - low) / (1 - 2 * low), 0.0, 1.0);
    return lifted * lifted;
}

} // namespace

class SoftGlowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(*qGuiApp); }

    void followsTheFalloffAroundTheItem_data() {
        QTest::addColumn<QRectF>("item");
        QTest::addColumn<double>("glowRadius");
        QTest::addColumn<double>("spread");
        QTest::addColumn<double>("cornerRadius");
        QTest::newRow("a panel's shadow, stretched between its corners")
            << QRectF(120, 110, 300, 200) << 14.0 << 0.1 << 28.0;
        // The status dot: its area reaches 11.5 pixels out, so the dot sits
        // half a pixel off the grid for the area to start on it.
        QTest::newRow("a dot smaller than its own falloff")
            << QRectF(200.5, 200.5, 7, 7) << 4.0 << 0.0 << 7.5;
        QTest::newRow("a dialog's shadow with a wide spread")
            << QRectF(100, 100, 360, 240) << 24.0 << 0.5 << 20.0;
        QTest::newRow("corners rounder than the item allows")
            << QRectF(150, 150, 200, 40) << 10.0 << 0.0 << 90.0;
    }
    void followsTheFalloffAroundTheItem() {
        QFETCH(QRectF, item);
        QFETCH(double, glowRadius);
        QFETCH(double, spread);
        QFETCH(double, cornerRadius);
        MountedQml view(QStringLiteral("Rectangle { color: \"black\"; width: 640; height: 480\n"
                                       "  SoftGlow { x: %1; y: %2; width: %3; height: %4\n"
                                       "    glowRadius: %5; spread: %6; cornerRadius: %7\n"
                                       "    color: \"#00ff00\" } }")
                            .arg(item.x())
                            .arg(item.y())
                            .arg(item.width())
                            .arg(item.height())
                            .arg(glowRadius)
                            .arg(spread)
                            .arg(cornerRadius)
                            .toUtf8());
        QVERIFY2(view.item(), qPrintable(view.errors()));
        const QImage shown = view.window()->grabWindow();
        QVERIFY(!shown.isNull());

        // Every pixel of a band through the middle, one along the top edge
        // and one across a corner, inside and outside the painted area.
        QList<QPoint> probes;
        const QPointF centre = item.center();
        for (int x = 0; x < 640; ++x) {
            probes << QPoint(x, int(centre.y())) << QPoint(x, int(item.top()) - 6);
            const int diagonal = int(item.left()) - 80 + x / 4;
            probes << QPoint(diagonal, int(item.top()) - 80 + x / 4);
        }
        int differing = 0;
        QString first;
        for (const QPoint &pixel : std::as_const(probes)) {
            if (!shown.rect().contains(pixel))
                continue;
            const int want =
                qRound(255 * expectedStrength(item, glowRadius, spread, cornerRadius, pixel));
            const int got = qGreen(shown.pixel(pixel));
            if (std::abs(got - want) > 3) {
                if (differing++ == 0)
                    first = QStringLiteral("at (%1, %2): %3, wanted %4")
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(got)
                                .arg(want);
            }
        }
        QVERIFY2(
            differing == 0,
            qPrintable(QStringLiteral("%1 pixels differ, first %2").arg(differing).arg(first)));
    }

    // Every panel of a list asks for its glow's picture on each paint: the
    // same size and colour get the picture already made, and any change that
    // shows gets a new one.
    void sharesOnePictureForTheSameLooks_data() {
        QTest::addColumn<QSizeF>("otherSize");
        QTest::addColumn<QColor>("otherColor");
        QTest::addColumn<double>("otherSpread");
        QTest::addColumn<bool>("shared");
        const QColor shadow(0, 0, 0, 120);
        QTest::newRow("the same size and colour") << QSizeF(300, 200) << shadow << 0.1 << true;
        // Between its corners the picture is one flat line, stretched.
        QTest::newRow("a taller panel, stretched between the same corners")
            << QSizeF(300, 260) << shadow << 0.1 << true;
        QTest::newRow("another colour") << QSizeF(300, 200) << QColor(0, 0, 0, 90) << 0.1 << false;
        QTest::newRow("another spread") << QSizeF(300, 200) << shadow << 0.3 << false;
        QTest::newRow("a width too small to stretch") << QSizeF(20, 200) << shadow << 0.1 << false;
    }
    void sharesOnePictureForTheSameLooks() {
        QFETCH(QSizeF, otherSize);
        QFETCH(QColor, otherColor);
        QFETCH(double, otherSpread);
        QFETCH(bool, shared);
        const QColor shadow(0, 0, 0, 120);
        const SoftGlow::Patch first = SoftGlow::patch(QSizeF(300, 200), 14, 0.1, 28, shadow);
        const SoftGlow::Patch second = SoftGlow::patch(otherSize, 14, otherSpread, 28, otherColor);
        QVERIFY(!first.image.isNull() && !second.image.isNull());
        QCOMPARE(second.image.cacheKey() == first.image.cacheKey(), shared);
        // A shared picture is the one that would have been made: the same
        // size twice (the cache may have started afresh in between) paints
        // the same texels.
        QCOMPARE(SoftGlow::patch(otherSize, 14, otherSpread, 28, otherColor).image, second.image);
        if (!shared)
            QVERIFY(second.image != first.image);
    }

    // The middle of a glow under an opaque face is left out only where the
    // face hides it: under a panel's face the window is the same to the
    // pixel, and with no face over it only the part within the inset may
    // differ.
    void leavesOutOnlyWhatItsFaceHides_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("inset");
        QTest::addColumn<bool>("face");
        QTest::newRow("a panel under its rounded face") << QSizeF(400, 260) << 14.0 << true;
        QTest::newRow("a panel with a fractional size") << QSizeF(400.5, 260.25) << 14.0 << true;
        QTest::newRow("a middle reaching into the inset, with no face")
            << QSizeF(400, 260) << 40.0 << false;
        QTest::newRow("a glow too small to stretch, with no face")
            << QSizeF(60, 40) << 14.0 << false;
        QTest::newRow("a middle within the inset, with no face")
            << QSizeF(400, 260) << 14.0 << false;
    }
    void leavesOutOnlyWhatItsFaceHides() {
        QFETCH(QSizeF, size);
        QFETCH(double, inset);
        QFETCH(bool, face);
        const auto shown = [&](double covered) {
            MountedQml view(
                QStringLiteral("Rectangle { color: \"#303840\"; width: 640; height: 480\n"
                               "  SoftGlow { x: 100; y: 100; width: %1; height: %2\n"
                               "    glowRadius: 14; spread: 0.1; cornerRadius: 28\n"
                               "    color: \"#00ff00\"; coveredInset: %3 }\n"
                               "  Rectangle { visible: %4; x: 100; y: 94; width: %1\n"
                               "    height: %2 + 6; radius: 14; color: \"#111620\"\n"
                               "    border.color: \"#1f2735\" } }")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(covered)
                    .arg(face ? "true" : "false")
                    .toUtf8());
            return view.item() ? view.window()->grabWindow() : QImage();
        };
        const QImage drawn = shown(-1);
        const QImage covered = shown(inset);
        QVERIFY(!drawn.isNull() && drawn.size() == covered.size());
        const QRectF hidden =
            QRectF(QPointF(100, 100), size).adjusted(inset, inset, -inset, -inset);
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != covered.pixel(x, y) &&
                    (face || !hidden.contains(QPointF(x + 0.5, y + 0.5))))
                    ++differing;
        QCOMPARE(differing, 0);
    }

    void fadesWithItsOpacity() {
        MountedQml view("Rectangle { color: \"black\"; width: 400; height: 300\n"
                        "  SoftGlow { x: 100; y: 100; width: 200; height: 100; opacity: 0.5\n"
                        "    glowRadius: 10; color: \"#00ff00\" } }");
        QVERIFY2(view.item(), qPrintable(view.errors()));
        const QImage shown = view.window()->grabWindow();
        QVERIFY(std::abs(qGreen(shown.pixel(200, 150)) - 128) <= 2);
    }
};

QTEST_MAIN(SoftGlowTest)
#include "soft_glow_test.moc"
