// The palette's meanings, the monospaced style, the icon table and the brand
// mark's geometry.

#include "gui/gui_support.h"
#include "theme.h"
#include "widgets/brand.h"
#include "widgets/icons.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vesk;

// Checks the theme's fixed mappings and the brand mark's drawing through Qt Test, where each
// `_data` method fills a table and the same-named test runs once per row, reading columns by name
// with QFETCH. Value types, roles and tones must map to exact palette colours, both through the
// free functions and through VeskColors. Tag colours must fall back from type to role to the tag's
// own colour. Fonts must resolve to embedded faces rather than system copies, which is checked by
// reading the files the process has mapped. The mark's painter is checked by painting into
// transparent images and reading alpha back; each test builds its own objects, so nothing is
// shared between them.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void valueTypesHaveTheirColours_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QRgb>("colour");
        // The rows pin lookup as case-sensitive with a muted fallback: "datetime" and "time" share
        // the date colour, while "null", an unknown name and "String" all get textMuted.
        QTest::newRow("string") << "string" << QRgb(0xFF34D399);
        QTest::newRow("number") << "number" << QRgb(0xFFF7B955);
        QTest::newRow("boolean") << "boolean" << QRgb(0xFFB794F6);
        QTest::newRow("array") << "array" << QRgb(0xFF4FD8E8);
        QTest::newRow("object") << "object" << QRgb(0xFF5AAEFF);
        QTest::newRow("bytes") << "bytes" << QRgb(0xFFF47CB8);
        QTest::newRow("date") << "date" << QRgb(0xFFFF9466);
        QTest::newRow("datetime like date") << "datetime" << QRgb(0xFFFF9466);
        QTest::newRow("time like date") << "time" << QRgb(0xFFFF9466);
        QTest::newRow("null is muted") << "null" << palette::textMuted;
        QTest::newRow("unknown is muted") << "vector" << palette::textMuted;
        QTest::newRow("case matters") << "String" << palette::textMuted;
    }
    void valueTypesHaveTheirColours() {
        QFETCH(QString, type);
        QFETCH(QRgb, colour);
        // Comparing rgba() includes alpha, so a colour with the right hue but different opacity
        // fails; checking both calls keeps the free function and VeskColors in agreement.
        QCOMPARE(colorOfType(type).rgba(), colour);
        QCOMPARE(VeskColors().ofType(type).rgba(), colour);
    }

    void rolesHaveTheirColours_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("colour");
        // Only admin and editor get colours of their own; viewer and any other name land on
        // textMuted.
        QTest::newRow("admin is accent") << "admin" << palette::accent;
        QTest::newRow("editor is success") << "editor" << palette::success;
        QTest::newRow("viewer is muted") << "viewer" << palette::textMuted;
        QTest::newRow("anything else is muted") << "owner" << palette::textMuted;
    }
    void rolesHaveTheirColours() {
        QFETCH(QString, role);
        QFETCH(QRgb, colour);
        QCOMPARE(colorOfRole(role).rgba(), colour);
    }

    // States say what a thing means; the colour of each meaning is the
    // theme's, the same in QML and in painting code.
    void tonesHaveTheirColours_data() {
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("ordinary text") << Tone::Neutral << palette::textPrimary;
        QTest::newRow("secondary") << Tone::Muted << palette::textMuted;
        QTest::newRow("hint") << Tone::Faint << palette::textFaint;
        QTest::newRow("current choice") << Tone::Accent << palette::accent;
        QTest::newRow("live change") << Tone::Live << palette::accentLight;
        QTest::newRow("done") << Tone::Success << palette::success;
        QTest::newRow("take care") << Tone::Warning << palette::warning;
        QTest::newRow("failed") << Tone::Error << palette::danger;
        QTest::newRow("on disk") << Tone::Storage << palette::storage;
        QTest::newRow("in memory") << Tone::Memory << palette::memory;
    }
    void tonesHaveTheirColours() {
        QFETCH(Tone, tone);
        QFETCH(QRgb, colour);
        QCOMPARE(colorOfTone(tone).rgba(), colour);
        // ofTone takes an int, so the enum is cast; each row therefore also ties the enumerator's
        // integer value to its colour.
        QCOMPARE(VeskColors().ofTone(int(tone)).rgba(), colour);
    }

    void tagsTakeTypeThenRoleColour() {
        const VeskColors colours;
        const QColor own(Qt::red);
        // The type colour wins over the role colour: "number" beats "admin".
        QCOMPARE(colours.tagColor(own, "number", "admin").rgba(), QRgb(0xFFF7B955));
        QCOMPARE(colours.tagColor(own, "", "admin").rgba(), palette::accent);
        // With both type and role empty, the tag keeps the colour it was given.
        QCOMPARE(colours.tagColor(own, "", "").rgba(), own.rgba());
        // A true first argument suppresses the dot even when a type is present; otherwise a role
        // alone gives a dot and nothing gives none.
        QVERIFY(!colours.tagHasDot(true, "string", ""));
        QVERIFY(colours.tagHasDot(false, "", "viewer"));
        QVERIFY(!colours.tagHasDot(false, "", ""));
    }

    void monoDefaultsTo13NormalInTheMonospacedFaces() {
        const QFont mono = VeskTheme().mono();
        // 13 * 0.75 is 9.75 points; QCOMPARE on doubles is fuzzy, so the product compares
        // reliably.
        QCOMPARE(mono.pointSizeF(), 13 * 0.75);
        QCOMPARE(mono.weight(), QFont::Normal);
        QCOMPARE(mono.families().value(0), QStringLiteral("JetBrains Mono"));
        // JetBrains Mono must come first, with the generic monospace family somewhere later in the
        // fallback list.
        QVERIFY(mono.families().contains(QStringLiteral("monospace")));
        QCOMPARE(VeskTheme().monoLineHeight(), 1.5);
        // The face is embedded, so it is the one used, not a fallback.
        QCOMPARE(QFontInfo(mono).family(), QStringLiteral("JetBrains Mono"));
        QCOMPARE(QFontInfo(VeskTheme().bodyMedium()).family(), QStringLiteral("Inter"));
    }

    // Where the system has faces of the same names (Debian's font packages
    // are the program's source of them), the program's own are drawn.
    void theProgramsOwnFacesAreDrawnBesideTheSystemsOwn() {
        QStringList faces;
        // Lists the bare file names of the faces embedded under the resource path;
        // Inter-Regular.otf must be among them.
        for (QDirIterator it(QStringLiteral(":/vesk/fonts"), QDir::Files); it.hasNext();)
            faces << QFileInfo(it.next()).fileName();
        QVERIFY(faces.contains(QStringLiteral("Inter-Regular.otf")));
        QStringList onTheSystem;
        // Walks the system font tree recursively and keeps any file whose name matches an embedded
        // face; matching is by file name only, not by content.
        for (QDirIterator it(QStringLiteral("/usr/share/fonts"), QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (faces.contains(QFileInfo(path).fileName()))
                onTheSystem << path;
        }
        // With no same-named system files, a mapped system face cannot be told apart, so the test
        // is skipped rather than passed.
        if (onTheSystem.isEmpty())
            QSKIP("The system has none of the program's faces.");

        // The image is never filled or inspected; drawing only forces the fonts to be loaded. The
        // inner block ends the painter before the maps are read.
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            const QFont fonts[] = {VeskTheme().bodyMedium(), VeskTheme().mono(),
                                   QFont(QStringLiteral("Inter"))};
            // The font is a per-iteration copy, so setWeight changes only that copy; three fonts
            // in four weights each cover every weight that might pull in a system file.
            for (QFont font : fonts) {
                for (const QFont::Weight weight :
                     {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
                    font.setWeight(weight);
                    painter.setFont(font);
                    painter.drawText(QPointF(10, 40), QStringLiteral("Vesk Studio 0123"));
                }
            }
        }
        // On Linux, /proc/self/maps lists files memory-mapped into the process by path, so a
        // system face used for drawing would appear there.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const QString &path : onTheSystem)
            QVERIFY2(!mapped.contains(path.toUtf8()), qPrintable(path + " is drawn"));
    }

    void iconsAreFoundByName() {
        // Each known name yields a single-character string; unknown and empty names give an empty
        // string, and a name may start with a digit.
        QCOMPARE(iconGlyph("power_settings_new"), QString(QChar(0xe8ac)));
        QCOMPARE(iconGlyph("lock_open"), QString(QChar(0xe898)));
        QCOMPARE(iconGlyph("zoom_out_map"), QString(QChar(0xe56b)));
        QCOMPARE(iconGlyph("10k"), QString(QChar(0xe951)));
        QVERIFY(iconGlyph("no such icon").isEmpty());
        QVERIFY(iconGlyph("").isEmpty());
    }

    void markStaysSquareAndCentred_data() {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QRectF>("grid");
        QTest::newRow("square") << QSizeF(76, 76) << QRectF(0, 0, 76, 76);
        // The grid is the largest square that fits, centred along the longer side: 200x100 gives
        // side 100 at x (200-100)/2 = 50, and 34x90 gives side 34 at y (90-34)/2 = 28.
        QTest::newRow("wide") << QSizeF(200, 100) << QRectF(50, 0, 100, 100);
        QTest::newRow("tall") << QSizeF(34, 90) << QRectF(0, 28, 34, 34);
        // A zero width gives a zero square, still centred: y is 50/2 = 25.
        QTest::newRow("empty") << QSizeF(0, 50) << QRectF(0, 25, 0, 0);
    }
    void markStaysSquareAndCentred() {
        QFETCH(QSizeF, area);
        QFETCH(QRectF, grid);
        QCOMPARE(VeskMarkPainter::gridArea(area), grid);
    }

    void markRepaintsOnlyWhenTheGlowChanges() {
        // Repainting depends only on the glow flag: equal flags need no repaint, while differing
        // ones do.
        QVERIFY(!VeskMarkPainter(true).shouldRepaint(VeskMarkPainter(true)));
        QVERIFY(!VeskMarkPainter(false).shouldRepaint(VeskMarkPainter(false)));
        QVERIFY(VeskMarkPainter(true).shouldRepaint(VeskMarkPainter(false)));
    }

    void markPaintsOnlyInsideItsSquare() {
        // A wide area: nothing lands beside the centred square (beyond the few
        // pixels a soft shadow may spread).
        QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            VeskMarkPainter(false).paint(painter, QSizeF(300, 100), 1.0);
        }
        // Reports whether any pixel in columns [x0, x1) over the full height has nonzero alpha.
        auto painted = [&](int x0, int x1) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = x0; x < x1; ++x)
                    if (qAlpha(image.pixel(x, y)) > 0)
                        return true;
            return false;
        };
        // For 300x100 the square spans x 100 to 200; the 10-pixel bands on either side are left
        // unchecked to allow for shadow spread.
        QVERIFY(!painted(0, 90));
        QVERIFY(painted(100, 200));
        QVERIFY(!painted(210, 300));
    }

    void cylinderBodyIsSolidDownToItsBase_data() {
        QTest::addColumn<QPointF>("designPoint");
        QTest::newRow("side, above the base") << QPointF(32, 70);
        QTest::newRow("where the side meets the base ellipse") << QPointF(32, 80);
        QTest::newRow("front of the base ellipse") << QPointF(32, 90);
        QTest::newRow("left edge low down") << QPointF(8, 82);
    }
    void cylinderBodyIsSolidDownToItsBase() {
        // The body is the side and the base ellipse together; where they
        // overlap it must stay filled, not become a hole.
        QFETCH(QPointF, designPoint);
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            VeskMarkPainter(false).paint(painter, QSizeF(200, 200), 1.0);
        }
        // At 200x200 the test takes design coordinates to scale by 2, so each design point is
        // doubled to find its pixel.
        const QPoint pixel = (designPoint * 2).toPoint();
        // Full alpha means fully covered; an overlap that cancelled out, or an edge pixel, would
        // read lower, so the points sit well inside the body.
        QCOMPARE(qAlpha(image.pixel(pixel)), 255);
    }
};

VESK_GUI_TEST_MAIN(ThemeTest)
#include "theme_test.moc"
