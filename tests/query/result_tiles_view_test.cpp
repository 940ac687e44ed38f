// A list of query result tiles as the filter and similarity views show it:
// each tile's tree builds the lines of its document that are within the
// list's view and, outside it, only the line a list view always keeps (its
// current one): none ahead of the view, which would still be being built
// when the tile goes.

#include "main.h"
#include "screens/query/query_result_model.h"
#include "support/mounted_qml.h"

#include <QGuiApplication>
#include <QTest>

using namespace vesk;
using namespace vesk::test;
namespace bj = vesk::json::bj;

namespace {

// Documents of `members` numbers, open at the top: a line for each and one
// for the document.
QList<query::ResultRow> documents(int count, int members) {
    QList<query::ResultRow> rows;
    for (int i = 0; i < count; ++i) {
        bj::object value;
        for (int m = 0; m < members; ++m)
            value["m" + std::to_string(m)] = m;
        query::ResultRow row;
        row.key = QStringLiteral("doc:%1").arg(i);
        row.value = std::make_shared<const bj::value>(std::move(value));
        rows.append(row);
    }
    return rows;
}

QRectF sceneRectOf(const QQuickItem *item) {
    return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
}

} // namespace

class ResultTilesViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(*qGuiApp); }

    void eachTreeBuildsTheLinesInTheListsViewOnly_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("members");
        QTest::newRow("a document taller than the view") << 2 << 40;
        QTest::newRow("short documents, the last ones below the view") << 5 << 10;
    }
    void eachTreeBuildsTheLinesInTheListsViewOnly() {
        QFETCH(int, count);
        QFETCH(int, members);
        QueryResultModel results;
        results.setResults(documents(count, members));
        MountedQml view("ListView { width: 600; height: 400; spacing: 10\n"
                        "  delegate: ResultTile { width: ListView.view.width } }",
                        {{"model", QVariant::fromValue(&results)}}, QSize(600, 400));
        QVERIFY2(view.item(), qPrintable(view.errors()));

        // The lines each tree has in the list's view, from its place and its
        // line height.
        const QRectF sight = sceneRectOf(view.item());
        int inSight = 0;
        for (QQuickItem *tree : view.findAll(QStringLiteral("documentTree"))) {
            const QRectF place = sceneRectOf(tree);
            const qreal lineHeight = tree->property("lineHeight").toReal();
            for (int line = 0; line < tree->property("count").toInt(); ++line) {
                const qreal top = place.top() + line * lineHeight;
                if (top < sight.bottom() && top + lineHeight > sight.top())
                    ++inSight;
            }
        }
        QVERIFY(inSight > 0);
        QTRY_VERIFY(!view.findAll(QStringLiteral("jsonTreeLine")).isEmpty());
        int builtInSight = 0;
        for (QQuickItem *line : view.findAll(QStringLiteral("jsonTreeLine"))) {
            if (sceneRectOf(line).intersects(sight))
                ++builtInSight;
            else
                QVERIFY2(line->property("current").toBool(),
                         qPrintable(line->property("lineText").toString()));
        }
        QCOMPARE(builtInSight, inSight);
    }
};

QTEST_MAIN(ResultTilesViewTest)
#include "result_tiles_view_test.moc"
