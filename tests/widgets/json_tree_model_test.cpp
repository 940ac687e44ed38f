// The lines of the JSON tree: which nodes start open, how a node and a leaf
// read, what opening and closing do to the rows, and that a closed node costs
// one row however much it holds.

#include "widgets/json_tree_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vesk;

namespace bj = json::bj;

namespace {

// Parses the text as JSON and wraps the result for the model.
JsonTreeValue valueOf(const QString &jsonText) {
    return JsonTreeValue(json::parse(jsonText.toUtf8()));
}

// The shown lines as an indented outline: "-" before an open node, "+"
// before a closed one, "." before a node that has nothing to open, and
// nothing before a leaf.
QStringList outline(const JsonTreeModel &model) {
    // One string per visible row, read from the model's own count, so rows that are not shown are
    // never asked for.
    QStringList lines;
    for (int row = 0; row < model.count(); ++row) {
        QString mark = QStringLiteral("  ");
        // An unexpandable node is checked first, so an empty container shows "." whether or not it
        // counts as open.
        if (model.isNode(row))
            mark = !model.isExpandable(row) ? QStringLiteral(". ")
                   : model.isOpen(row)      ? QStringLiteral("- ")
                                            : QStringLiteral("+ ");
        // Two spaces per level, then a two-character mark: a leaf at level 2 starts with six
        // spaces, as in "      0: false".
        lines << QString(model.level(row) * 2, u' ') + mark + model.lineText(row);
    }
    return lines;
}

// An object of n members "m0".."m{n-1}", each holding its number.
QString objectOf(int n) {
    QStringList members;
    // Each member's name and value share the index, so objectOf(2) is {"m0": 0,"m1": 1}.
    for (int i = 0; i < n; ++i)
        members << QStringLiteral("\"m%1\": %1").arg(i);
    return u'{' + members.join(u',') + u'}';
}

// The array of 0 up to n - 1: arrayOf(3) is [0,1,2].
QString arrayOf(int n) {
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QString::number(i);
    return u'[' + items.join(u',') + u']';
}

} // namespace

class JsonTreeModelTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs JSON text with the outline the model must show before anything is toggled.
    void linesStartOpenByTheRule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        // A top-level scalar is a single row at level 0, with no name before it and a blank mark.
        QTest::newRow("a scalar is one leaf without a label") << "42" << QStringList{"  42"};
        QTest::newRow("a top string is a literal") << "\"hi\"" << QStringList{"  \"hi\""};
        // Empty containers count their entries as zero and take the "." mark.
        QTest::newRow("an empty object has nothing to open")
            << "{}" << QStringList{". { 0 fields }"};
        QTest::newRow("an empty array has nothing to open") << "[]" << QStringList{". [ 0 items ]"};
        // A count of one uses the singular "field" or "item".
        QTest::newRow("one member is one field")
            << "{\"a\": null}" << QStringList{"- { 1 field }", "    a: null"};
        QTest::newRow("one item is one item")
            << "[true]" << QStringList{"- [ 1 item ]", "    0: true"};
        // Members keep the document's order, z before a rather than sorted, while array entries
        // are labelled by index.
        QTest::newRow("members in their own order, items numbered from 0")
            << "{\"z\": [false, 2.5, \"x\"], \"a\": -3}"
            << QStringList{"- { 2 fields }", "  - z: [ 3 items ]", "      0: false",
                           "      1: 2.5",   "      2: \"x\"",     "    a: -3"};
        QTest::newRow("strings as literals with their escapes")
            << "[\"say \\\"hi\\\"\", \"tab\\there\", \"é\\u0001\"]"
            << QStringList{"- [ 3 items ]", "    0: \"say \\\"hi\\\"\"", "    1: \"tab\\there\"",
                           "    2: \"é\\u0001\""};
        // A direct child of the top node opens when it holds up to 12 members, and the next row
        // shows that 13 keeps it closed.
        QTest::newRow("a child of twelve members opens")
            << QStringLiteral("{\"c\": ") + objectOf(12) + u'}'
            << (QStringList{"- { 1 field }", "  - c: { 12 fields }"} + [] {
                   QStringList members;
                   for (int i = 0; i < 12; ++i)
                       members << QStringLiteral("      m%1: %1").arg(i);
                   return members;
               }());
        QTest::newRow("a child of thirteen members stays closed")
            << QStringLiteral("{\"c\": ") + objectOf(13) + u'}'
            << QStringList{"- { 1 field }", "  + c: { 13 fields }"};
        // For arrays the limit is 8 items; the next row shows that 9 stays closed.
        QTest::newRow("a child of eight items opens")
            << QStringLiteral("[") + arrayOf(8) + u']'
            << QStringList{"- [ 1 item ]", "  - 0: [ 8 items ]", "      0: 0", "      1: 1",
                           "      2: 2",   "      3: 3",         "      4: 4", "      5: 5",
                           "      6: 6",   "      7: 7"};
        QTest::newRow("a child of nine items stays closed")
            << QStringLiteral("[") + arrayOf(9) + u']'
            << QStringList{"- [ 1 item ]", "  + 0: [ 9 items ]"};
        // Below the top node's children, nodes start closed even when they hold a single entry.
        QTest::newRow("two levels down starts closed however small")
            << "{\"a\": {\"b\": {\"c\": 1}, \"d\": [1]}}"
            << QStringList{"- { 1 field }", "  - a: { 2 fields }", "    + b: { 1 field }",
                           "    + d: [ 1 item ]"};
        // An empty child shows "." rather than "+" or "-".
        QTest::newRow("an empty child is open with nothing to show")
            << "{\"e\": {}, \"f\": []}"
            << QStringList{"- { 2 fields }", "  . e: { 0 fields }", "  . f: [ 0 items ]"};
        QTest::newRow("an empty name is still a label")
            << "{\"\": 1}" << QStringList{"- { 1 field }", "    : 1"};
        // A line break in a name is shown escaped as \n, so the row stays on one line.
        QTest::newRow("a name with a line break stays on its line")
            << "{\"two\\nlines\": 1}" << QStringList{"- { 1 field }", "    two\\nlines: 1"};
        // These values are 2^64 - 1 and -2^63; both would lose digits as doubles, and the rows
        // must show them exactly.
        QTest::newRow("large integers keep their digits")
            << "[18446744073709551615, -9223372036854775808]"
            << QStringList{"- [ 2 items ]", "    0: 18446744073709551615",
                           "    1: -9223372036854775808"};
    }
    void linesStartOpenByTheRule() {
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        JsonTreeModel model;
        model.setValue(valueOf(value));
        QCOMPARE(outline(model), lines);
    }

    // The top value's kind: integers and floats both read "number", and empty containers read
    // "object" or "array".
    void leavesArePaintedByTheirKind_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kind");
        QTest::newRow("string") << "\"x\""
                                << "string";
        QTest::newRow("integer") << "1"
                                 << "number";
        QTest::newRow("floating point") << "1.5"
                                        << "number";
        QTest::newRow("boolean") << "false"
                                 << "boolean";
        QTest::newRow("null") << "null"
                              << "null";
        QTest::newRow("object") << "{}"
                                << "object";
        QTest::newRow("array") << "[]"
                               << "array";
    }
    void leavesArePaintedByTheirKind() {
        QFETCH(QString, value);
        JsonTreeModel model;
        model.setValue(valueOf(value));
        QTEST(model.data(model.index(0), JsonTreeModel::KindRole).toString(), "kind");
    }

    // The tester checks every signal the model emits against its rows and fails the test on any
    // inconsistency.
    void openingAndClosingChangeOnlyThatNode() {
        JsonTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // "big" has 13 members and starts closed; "small" has one and opens; "deep" is two levels
        // down and starts closed.
        model.setValue(valueOf(QStringLiteral("{\"big\": ") + objectOf(13) +
                               QStringLiteral(", \"small\": {\"deep\": {\"x\": 1}}, \"n\": 1}")));
        const QStringList start{"- { 3 fields }", "  + big: { 13 fields }",
                                "  - small: { 1 field }", "    + deep: { 1 field }", "    n: 1"};
        QCOMPARE(outline(model), start);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Row 3 is "deep"; opening it inserts its one leaf at level 3, which gets 3 * 2 + 2 = 8
        // leading spaces.
        model.toggle(3); // deep opens
        QCOMPARE(outline(model),
                 (QStringList{"- { 3 fields }", "  + big: { 13 fields }", "  - small: { 1 field }",
                              "    - deep: { 1 field }", "        x: 1", "    n: 1"}));
        // The open arrives as one rowsInserted signal, not a reset.
        QCOMPARE(inserted.count(), 1);
        // parentRow gives the row of the enclosing node, and -1 for the top node.
        QCOMPARE(model.parentRow(4), 3);
        QCOMPARE(model.parentRow(3), 2);
        QCOMPARE(model.parentRow(0), -1);

        // Closing a node drops what is under it; opening it again decides the
        // state of its entries afresh.
        model.toggle(2);
        QCOMPARE(outline(model), (QStringList{"- { 3 fields }", "  + big: { 13 fields }",
                                              "  + small: { 1 field }", "    n: 1"}));
        // Reopening "small" shows "deep" closed again, so the earlier open state is not kept.
        model.toggle(2);
        QCOMPARE(outline(model), start);

        // Opening "big" inserts its 13 members after row 1, giving 5 + 13 rows; m0 sits at row 2,
        // level 2.
        model.toggle(1);
        QCOMPARE(model.count(), 5 + 13);
        QCOMPARE(model.lineText(2), QStringLiteral("m0: 0"));
        QCOMPARE(model.level(2), 2);
        // Open and close come only from the rows that change: no reset.
        QCOMPARE(reset.count(), 0);

        // A leaf and a node without entries do not toggle.
        const QStringList before = outline(model);
        // Row 2 is now the leaf m0; toggling it, or a row outside 0..count - 1, changes nothing.
        model.toggle(2);
        model.toggle(-1);
        model.toggle(model.count());
        QCOMPARE(outline(model), before);
    }

    // An empty object is not expandable, and setOpen on it leaves the outline as it was.
    void anEmptyNodeDoesNotOpen() {
        JsonTreeModel model;
        model.setValue(valueOf("{\"e\": {}}"));
        QVERIFY(!model.isExpandable(1));
        model.setOpen(1, false);
        QCOMPARE(outline(model), (QStringList{"- { 1 field }", "  . e: { 0 fields }"}));
        // The top node closes like any other with entries.
        model.toggle(0);
        QCOMPARE(outline(model), QStringList{"+ { 1 field }"});
    }

    // A closed node costs one line whatever it holds: a member of 50,000
    // fields is one row until it is opened.
    void aClosedNodeBuildsNothingOfItsEntries() {
        // With both big members closed, the outline is three rows: the top node, "big" and "list".
        JsonTreeModel model;
        model.setValue(valueOf(QStringLiteral("{\"big\": ") + objectOf(50000) +
                               QStringLiteral(", \"list\": ") + arrayOf(50000) + u'}'));
        QCOMPARE(model.count(), 3);
        model.toggle(1);
        QCOMPARE(model.count(), 3 + 50000);
        // Row 1 is "big", so its 50,000 members fill rows 2 to 50001, and the last one is m49999.
        QCOMPARE(model.lineText(50001), QStringLiteral("m49999: 49999"));
        model.toggle(1);
        QCOMPARE(model.count(), 3);
    }

    // 3 MiB of 'a' after an é; the shown literal keeps its opening quote and start and ends with
    // an ellipsis (U+2026).
    void aLongStringIsCutForTheScreen() {
        JsonTreeModel model;
        const QString longText(3 * 1024 * 1024, u'a');
        model.setValue(JsonTreeValue(bj::value(json::fromQString(QStringLiteral("é") + longText))));
        const QString shown = model.text(0);
        QVERIFY(shown.startsWith(QStringLiteral("\"éaaa")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The bound equals the length of a string of exactly the limit shown whole, quotes
        // included, as the next check shows.
        QVERIFY(shown.size() <= JsonTreeModel::leafTextLimit + 2);

        // Up to the limit, a string is shown whole; a cut never splits a
        // character in two.
        const QString fits(JsonTreeModel::leafTextLimit, u'b');
        model.setValue(JsonTreeValue(bj::value(json::fromQString(fits))));
        QCOMPARE(model.text(0), u'"' + fits + u'"');
        // The limit minus one plain characters and then three é, which are two bytes each in
        // UTF-8, place a multi-byte character at the cut; a split one would decode to U+FFFD.
        const QString wide =
            QString(JsonTreeModel::leafTextLimit - 1, u'c') + QStringLiteral("ééé");
        model.setValue(JsonTreeValue(bj::value(json::fromQString(wide))));
        QVERIFY(!model.text(0).contains(QChar::ReplacementCharacter));
    }

    // Setting the same value again, even after a toggle, must not emit valueChanged a second time.
    void aNewValueReplacesEveryLine() {
        JsonTreeModel model;
        QSignalSpy changed(&model, &JsonTreeModel::valueChanged);
        const JsonTreeValue first = valueOf("{\"a\": {\"b\": 1}}");
        model.setValue(first);
        model.toggle(1);
        model.setValue(first);
        QCOMPARE(changed.count(), 1);
        model.setValue(valueOf("[1]"));
        // A new value discards the old rows and their open state and applies the start rule
        // afresh.
        QCOMPARE(outline(model), (QStringList{"- [ 1 item ]", "    0: 1"}));
        // A default value gives no rows at all.
        model.setValue(JsonTreeValue());
        QCOMPARE(model.count(), 0);
    }
};

// Runs without a GUI application, since only the model is exercised.
QTEST_GUILESS_MAIN(JsonTreeModelTest)
#include "json_tree_model_test.moc"
