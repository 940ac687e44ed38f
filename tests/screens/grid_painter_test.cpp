// The grid behind the connect screen as the window shows it: drawn on the
// scene graph, it must give the pixels of the same grid painted with a
// painter, which is how the frosted card over it paints it. Run twice: under
// the offscreen platform (the software renderer) and on a virtual screen with
// OpenGL, the program's renderer on Linux.

#include "main.h"
#include "screens/connect/grid_painter.h"
#include "support/mounted_qml.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstdlib>

using namespace vesk;
using namespace vesk::test;

class GridPainterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(*qGuiApp); }

    void showsThePaintedGrid_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the window the program opens") << QSize(1360, 840);
        QTest::newRow("a narrow window, light and lines off the spacing") << QSize(421, 700);
    }
    void showsThePaintedGrid() {
        QFETCH(QSize, size);
        MountedQml view(
            QStringLiteral("Rectangle { color: \"black\"; width: %1; height: %2\n"
                           "  GridPainter { objectName: \"grid\"; anchors.fill: parent } }")
                .arg(size.width())
                .arg(size.height())
                .toUtf8(),
            {}, size);
        QVERIFY2(view.item(), qPrintable(view.errors()));
        auto *grid = view.item()->findChild<GridPainter *>(QStringLiteral("grid"));
        QVERIFY(grid);
        const QImage shown = view.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), size);

        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::black);
        {
            QPainter painter(&painted);
            grid->paintWith(painter);
        }
        int differing = 0, lit = 0;
        QString first;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const int want = qGreen(painted.pixel(x, y));
                const int got = qGreen(shown.pixel(x, y));
                lit += want > 0;
                if (std::abs(got - want) > 2 && differing++ == 0)
                    first = QStringLiteral("at (%1, %2): %3, wanted %4")
                                .arg(x)
                                .arg(y)
                                .arg(got)
                                .arg(want);
            }
        }
        QVERIFY2(lit > 1000, "the painted grid shows no light");
        QVERIFY2(
            differing == 0,
            qPrintable(QStringLiteral("%1 pixels differ, first %2").arg(differing).arg(first)));
    }
};

QTEST_MAIN(GridPainterTest)
#include "grid_painter_test.moc"
