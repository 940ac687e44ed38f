// vesk_icons renders the Windows icon group and the Linux desktop icons from
// the brand mark's painter: every size, as 32-bit images, in the mark's
// colours with a transparent surround.

#include "vesk_version.h"
#include "widgets/brand.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QList<int> iconSides{16, 24, 32, 48, 64, 128, 256};

// One entry of an .ico directory.
struct IcoEntry {
    int side;
    int bitsPerPixel;
    QByteArray data;
};

// Reads the 6-byte header (type 1 at offset 2, the count at offset 4), then 16-byte entries,
// stopping if the file is too short for the next one. A stored width of 0 means 256. Offsets 6, 8
// and 12 hold the bit count, the image size and its offset, and mid clips data that runs past the
// end. Any other type gives an empty list.
QList<IcoEntry> readIcoDirectory(const QByteArray &file) {
    QList<IcoEntry> entries;
    if (file.size() < 6 || qFromLittleEndian<quint16>(file.constData() + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(file.constData() + 4);
    for (int i = 0; i < count && file.size() >= 6 + 16 * (i + 1); ++i) {
        const char *entry = file.constData() + 6 + 16 * i;
        const int side = quint8(entry[0]) == 0 ? 256 : quint8(entry[0]);
        const quint32 size = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        entries.append({side, qFromLittleEndian<quint16>(entry + 6),
                        file.mid(qsizetype(offset), qsizetype(size))});
    }
    return entries;
}

// Painted on a transparent premultiplied image, then converted to plain ARGB32 so its pixels
// compare directly with the decoded icon's.
QImage paintedMark(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    vesk::VeskMarkPainter(false).paint(painter, QSizeF(side, side), 1.0);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b) {
    // Both images must have the same size, since a's dimensions drive the loops.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// What the mark is made of: the blue of the letter, the dark metal of the
// cylinder and the silver of the letter's left arm, on a clear ground.
struct MarkColours {
    bool blue = false;
    bool darkMetal = false;
    bool silver = false;
};

// Only pixels with alpha of 250 or more count, so soft edges are ignored. For example, (40, 60,
// 220) counts as blue, (30, 30, 40) as dark metal and (200, 200, 200) as silver.
MarkColours coloursIn(const QImage &image) {
    MarkColours found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 250)
                continue;
            if (qBlue(p) > 180 && qBlue(p) > qRed(p) + 100)
                found.blue = true;
            if (qMax(qRed(p), qMax(qGreen(p), qBlue(p))) < 0x50)
                found.darkMetal = true;
            if (qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 0xB0)
                found.silver = true;
        }
    return found;
}

} // namespace

class IconToolTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_out;

    void verifyIsTheMark(const QImage &image, int side) {
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.hasAlphaChannel());
        const QImage decoded = image.convertToFormat(QImage::Format_ARGB32);
        // Clear around the mark; at the smallest sizes the letter's soft
        // shadow reaches the last pixel faintly.
        QCOMPARE(qAlpha(decoded.pixel(0, 0)), 0);
        // Only the top-left pixel must be fully clear. The other two corners may hold alpha below
        // 16.
        QVERIFY(qAlpha(decoded.pixel(side - 1, side - 1)) < 16);
        QVERIFY(qAlpha(decoded.pixel(side - 1, 0)) < 16);
        QVERIFY2(largestDifference(decoded, paintedMark(side)) <= 2,
                 "the icon is not what the brand mark's painter paints");
        const MarkColours colours = coloursIn(decoded);
        QVERIFY2(colours.blue, "no letter blue");
        QVERIFY2(colours.darkMetal, "no cylinder metal");
        // Silver is required only from 24 pixels up.
        if (side >= 24)
            QVERIFY2(colours.silver, "no silver");
    }

private slots:
    void initTestCase() {
        QVERIFY(m_out.isValid());
        QProcess tool;
        // The tool's path comes from the build, and the output directory is its only argument. It
        // has a minute to finish.
        tool.start(QStringLiteral(VESK_ICONS_BINARY), {m_out.path()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        // The tool's standard error becomes the failure message.
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    }

    // The sides must come in exactly the iconSides order, each entry 32 bits per pixel and not
    // empty.
    void windowsIconGroupHoldsEverySize() {
        QFile ico(m_out.filePath(QStringLiteral("vesk_studio.ico")));
        QVERIFY(ico.open(QIODevice::ReadOnly));
        const QList<IcoEntry> entries = readIcoDirectory(ico.readAll());
        QList<int> sides;
        for (const IcoEntry &entry : entries) {
            sides.append(entry.side);
            QCOMPARE(entry.bitsPerPixel, 32);
            QVERIFY(!entry.data.isEmpty());
        }
        QCOMPARE(sides, iconSides);
    }

    void windowsIconImagesAreTheMark_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < iconSides.size(); ++i)
            QTest::addRow("%dpx", iconSides[i]) << i;
    }
    void windowsIconImagesAreTheMark() {
        QFETCH(int, index);
        QImageReader reader(m_out.filePath(QStringLiteral("vesk_studio.ico")), "ico");
        // Qt's reader must see one image per side. The row index then picks the image, in the
        // order the directory test checks.
        QCOMPARE(reader.imageCount(), int(iconSides.size()));
        QVERIFY(reader.jumpToImage(index));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        verifyIsTheMark(image, iconSides[index]);
    }

    void desktopIconsAreTheMark_data() {
        QTest::addColumn<int>("side");
        for (const int side : iconSides)
            QTest::addRow("%dpx", side) << side;
    }
    void desktopIconsAreTheMark() {
        QFETCH(int, side);
        // Each desktop icon sits at hicolor/NxN/apps/ under the app id, e.g. hicolor/48x48/apps
        // for side 48.
        const QString path =
            m_out.filePath(QStringLiteral("hicolor/%1x%1/apps/" VESK_APP_ID ".png").arg(side));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        verifyIsTheMark(image, side);
    }
};

QTEST_MAIN(IconToolTest)
#include "icon_tool_test.moc"
