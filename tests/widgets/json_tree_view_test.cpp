// The JSON tree as the screens show it: lines named for a screen reader and
// telling whether they are open, opened and closed by a click or the
// keyboard, painted by kind, and built only for the lines in sight.

#include "main.h"
#include "support/mounted_qml.h"
#include "theme.h"
#include "widgets/json_tree_model.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

// Parses raw JSON bytes for the view's value property.
JsonTreeValue valueOf(const QByteArray &jsonText) {
    return JsonTreeValue(json::parse(jsonText));
}

// By the start rule: the top node and "user" (2 fields) open, "tags" two levels down stays closed,
// and "big" with 13 members stays closed, which gives 6 rows.
const QByteArray sample =
    "{\"user\": {\"name\": \"Ann\", \"tags\": [\"a\", \"b\"]},\n    \"big\": "
    "{\"m0\":0,\"m1\":1,\"m2\":2,\"m3\":3,\"m4\":4,\"m5\":5,\"m6\":6,\"m7\":7,\"m8\":8,\"m9\":9,"
    "\"m10\":10,\n            \"m11\":11,\"m12\":12},\n    \"n\": null}";

// The lines built, in order from the top of the view.
QList<QQuickItem *> linesOf(const MountedQml &view) {
    // Delegates are found by object name and sorted by y, since the order they are built in need
    // not match the order on screen.
    QList<QQuickItem *> lines = view.findAll(QStringLiteral("jsonTreeLine"));
    std::sort(lines.begin(), lines.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return lines;
}

// Returns the first built line whose lineText matches, or null when that line is not built or not
// shown.
QQuickItem *lineNamed(const MountedQml &view, const QString &name) {
    for (QQuickItem *line : linesOf(view))
        if (line->property("lineText").toString() == name)
            return line;
    return nullptr;
}

// Empty when the item has no accessible interface.
QString descriptionOf(QQuickItem *item) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(QAccessible::Description) : QString();
}

} // namespace

class JsonTreeViewTest : public QObject {
    Q_OBJECT

    JsonTreeModel *modelOf(const MountedQml &view) {
        // The JsonTree's "model" property exposes the model it builds from its value.
        return view.item()->property("model").value<JsonTreeModel *>();
    }

private slots:
    // Sets the application up before any QML is mounted.
    void initTestCase() { prepareApplication(*qGuiApp); }

    // The tree reports the Tree role with a name; each line reports TreeItem, and its description
    // is "open" or "closed" for nodes and empty for leaves.
    void eachLineIsANamedRowThatSaysIfItIsOpen() {
        MountedQml view("JsonTree { width: 500; height: 400 }",
                        {{"value", QVariant::fromValue(valueOf(sample))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(view.item());
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Tree);
        QVERIFY(!tree->text(QAccessible::Name).isEmpty());

        QStringList spoken;
        for (QQuickItem *line : linesOf(view)) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(line);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::TreeItem);
            spoken << a->text(QAccessible::Name) + u'|' + a->text(QAccessible::Description);
        }
        QCOMPARE(spoken, (QStringList{"{ 3 fields }|open", "user: { 2 fields }|open",
                                      "name: \"Ann\"|", "tags: [ 2 items ]|closed",
                                      "big: { 13 fields }|closed", "n: null|"}));
    }

    // Clicks land on each line's "jsonTreeLineArea" child, not on the line itself.
    void aClickOpensAndClosesANode() {
        MountedQml view("JsonTree { width: 500; height: 400 }",
                        {{"value", QVariant::fromValue(valueOf(sample))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        JsonTreeModel *model = modelOf(view);
        QVERIFY(model);
        QCOMPARE(model->count(), 6);

        view.click(
            lineNamed(view, "tags: [ 2 items ]")->findChild<QQuickItem *>("jsonTreeLineArea"));
        // The model and the lines may update after the click's event is handled, so these checks
        // wait.
        QTRY_COMPARE(model->count(), 8);
        QTRY_VERIFY(lineNamed(view, "1: \"b\""));
        QCOMPARE(descriptionOf(lineNamed(view, "tags: [ 2 items ]")), QStringLiteral("open"));

        // A leaf does nothing when clicked.
        view.click(lineNamed(view, "name: \"Ann\"")->findChild<QQuickItem *>("jsonTreeLineArea"));
        QCOMPARE(model->count(), 8);

        // Closing "user" removes "name", "tags" and the two open entries under "tags": 8 - 4 = 4
        // rows.
        view.click(
            lineNamed(view, "user: { 2 fields }")->findChild<QQuickItem *>("jsonTreeLineArea"));
        QTRY_COMPARE(model->count(), 4);
        QCOMPARE(descriptionOf(lineNamed(view, "user: { 2 fields }")), QStringLiteral("closed"));
    }

    // Focus must be on the tree before keys reach it; currentIndex starts at row 0.
    void theKeyboardWalksAndFoldsTheTree() {
        MountedQml view("JsonTree { width: 500; height: 400 }",
                        {{"value", QVariant::fromValue(valueOf(sample))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        JsonTreeModel *model = modelOf(view);
        view.item()->forceActiveFocus();
        QVERIFY(view.item()->hasActiveFocus());
        QQuickWindow *window = view.window();
        const auto current = [&] { return view.item()->property("currentIndex").toInt(); };

        QCOMPARE(current(), 0);
        // Three steps down from row 0 reach row 3, "tags".
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(model->lineText(current()), QStringLiteral("tags: [ 2 items ]"));
        QTest::keyClick(window, Qt::Key_Right); // opens
        QCOMPARE(model->count(), 8);
        // Right on a closed node opens it; on an open node it moves into the first entry. Left on
        // an entry moves to its node; on an open node it closes it.
        QTest::keyClick(window, Qt::Key_Right); // into its first entry
        QCOMPARE(model->lineText(current()), QStringLiteral("0: \"a\""));
        QTest::keyClick(window, Qt::Key_Left); // up to the node it stands in
        QCOMPARE(model->lineText(current()), QStringLiteral("tags: [ 2 items ]"));
        QTest::keyClick(window, Qt::Key_Left); // closes
        QCOMPARE(model->count(), 6);
        // Space and Return each toggle the current node.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(model->count(), 8);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(model->count(), 6);

        // The current line shows where the focus is, and a screen reader is
        // told.
        QQuickItem *line = lineNamed(view, "tags: [ 2 items ]");
        // The current line reports itself as focused and focusable to accessibility.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(line);
        QVERIFY(a->state().focused);
        QVERIFY(a->state().focusable);
    }

    // Values of string, number and boolean kinds take colorOfType; null is muted and an empty
    // object is faint, while names are muted.
    void linesArePaintedByKind() {
        MountedQml view(
            "JsonTree { width: 500; height: 400 }",
            {{"value", QVariant::fromValue(valueOf(
                           "{\"s\": \"x\", \"i\": 1, \"b\": true, \"z\": null, \"o\": {}}"))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        const auto valueColour = [&](const QString &line) {
            return lineNamed(view, line)
                ->findChild<QQuickItem *>("jsonTreeText")
                ->property("color")
                .value<QColor>();
        };
        QCOMPARE(valueColour("s: \"x\""), colorOfType("string"));
        QCOMPARE(valueColour("i: 1"), colorOfType("number"));
        QCOMPARE(valueColour("b: true"), colorOfType("boolean"));
        QCOMPARE(valueColour("z: null"), QColor::fromRgba(palette::textMuted));
        QCOMPARE(valueColour("o: { 0 fields }"), QColor::fromRgba(palette::textFaint));
        QCOMPARE(lineNamed(view, "s: \"x\"")
                     ->findChild<QQuickItem *>("jsonTreeLabel")
                     ->property("color")
                     .value<QColor>(),
                 QColor::fromRgba(palette::textMuted));
    }

    // Fifty thousand members open at the top, but only the lines in sight
    // are built.
    void onlyTheLinesInSightAreBuilt() {
        // One top-level object of 50,000 members; the top node opens, so the model holds 50,001
        // rows.
        QByteArray big = "{";
        for (int i = 0; i < 50000; ++i)
            big += (i ? "," : "") + QByteArray("\"k") + QByteArray::number(i) +
                   "\": " + QByteArray::number(i);
        big += "}";
        MountedQml view("JsonTree { width: 500; height: 400 }",
                        {{"value", QVariant::fromValue(valueOf(big))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QCOMPARE(modelOf(view)->count(), 50001);
        // A 400-pixel view shows about 400 / 22, roughly 18, lines; the bound of 60 leaves room
        // for lines built beyond the visible area.
        QVERIFY(linesOf(view).size() < 60);
        // The content height still counts every row at 22 pixels.
        QCOMPARE(view.item()->property("contentHeight").toReal(), 50001 * 22.0);
    }

    // A tree that scrolls has its scroll bars, named for a screen reader; a
    // tree as tall as its lines shows none.
    void onlyATreeThatScrollsHasScrollBars() {
        // 200 items give 201 rows, or 4,422 pixels, well over the 200-pixel view, so it must
        // scroll.
        QByteArray longer = "[";
        for (int i = 0; i < 200; ++i)
            longer += (i ? "," : "") + QByteArray::number(i);
        longer += "]";
        const QVariantMap value{{"value", QVariant::fromValue(valueOf(longer))}};
        MountedQml scrolling("JsonTree { width: 300; height: 200 }", value);
        MountedQml page("JsonTree { width: 300; scrolls: false }", value);
        QVERIFY2(scrolling.item() && page.item(), qPrintable(scrolling.errors() + page.errors()));
        const auto barsShown = [](const MountedQml &view) {
            QStringList names;
            // Only visible scroll bars among the tree's direct children are counted, and their
            // accessible names are sorted so the order they were built in does not matter.
            for (QQuickItem *child : view.item()->childItems()) {
                if (!child->inherits("QQuickScrollBar") || !child->isVisible())
                    continue;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(child);
                names << (a ? a->text(QAccessible::Name) : QString());
            }
            names.sort();
            return names;
        };
        QCOMPARE(barsShown(scrolling), QStringList({"JSON value", "JSON value, across"}));
        QCOMPARE(barsShown(page), QStringList());
    }

    // Inside a page that scrolls (a query result), the tree is as tall as its
    // lines and does not scroll by itself.
    void withoutScrollingItIsAsTallAsItsLines() {
        // With scrolls set to false, the height follows the row count and flicking is turned off.
        MountedQml view("JsonTree { width: 500; scrolls: false }",
                        {{"value", QVariant::fromValue(valueOf(sample))}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QCOMPARE(view.item()->height(), 6 * 22.0);
        QVERIFY(!view.item()->property("interactive").toBool());
        // Row 4 is "big"; opening it adds 13 rows, so the height grows to 19 * 22 = 418.
        modelOf(view)->toggle(4);
        QTRY_COMPARE(view.item()->height(), (6 + 13) * 22.0);
    }
};

// Needs a full GUI application, since views are mounted and grabbed.
QTEST_MAIN(JsonTreeViewTest)
#include "json_tree_view_test.moc"
