/*
 * Tests that reloading a RowListModel<Pair> with setRows compares the old rows with the new ones
 * by key and reports the change as row insertions, removals, moves and data changes, or as one
 * reset when the new rows repeat a key. PairList supplies the key (the name) and the role data.
 * rowsOf and textOf convert between "name=value" text and rows. ChangeLog records each notice sent
 * after the first load. Each test fills the model and reloads it, then checks the notices, the
 * final rows, persistent indexes or the countChanged signal.
 */
#include "state/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Pair {
    QString name;
    int value = 0;
    // Defaulted equality compares name and then value, so two rows are equal only when both fields
    // match.
    bool operator==(const Pair &) const = default;
};

class PairList : public vesk::RowListModel<Pair> {
public:
    enum Role { NameRole = Qt::UserRole + 1, ValueRole };

    QHash<int, QByteArray> roleNames() const override {
        return {{NameRole, "name"}, {ValueRole, "value"}};
    }

protected:
    // Reloads match old rows to new ones by this key, so two rows with the same name count as a
    // repeated key even when their values differ.
    QString keyOf(const Pair &row) const override { return row.name; }
    // Qt::DisplayRole and NameRole both give the name; any other role gives an invalid QVariant.
    QVariant roleData(const Pair &row, int role) const override {
        switch (role) {
        case NameRole:
        case Qt::DisplayRole:
            return row.name;
        case ValueRole:
            return row.value;
        }
        return {};
    }
};

// "a=1 b=2" -> rows.
QList<Pair> rowsOf(const QString &text) {
    QList<Pair> rows;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList nameValue = part.split(u'=');
        // A part with no '=' becomes a row with value 0, because value(1) gives an empty string,
        // and toInt gives 0 for that; for example "a" becomes {a, 0}.
        rows.append({nameValue.at(0), nameValue.value(1).toInt()});
    }
    return rows;
}

// Turns rows back into the same text form, so a failed comparison prints readable rows;
// rowsOf("a=1 b=2") comes back as "a=1 b=2".
QString textOf(const QList<Pair> &rows) {
    QStringList parts;
    for (const Pair &p : rows)
        parts << p.name + u'=' + QString::number(p.value);
    return parts.join(u' ');
}

// Every change notice the model gives, in order, as one line.
class ChangeLog : public QObject {
public:
    // Records only the first and last row of each signal. For moves it keeps the source start and
    // Qt's destination row, which uses numbering from before the move. For dataChanged it ignores
    // the roles.
    explicit ChangeLog(QAbstractItemModel *model) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    lines << QStringLiteral("insert %1-%2").arg(first).arg(last);
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    lines << QStringLiteral("remove %1-%2").arg(first).arg(last);
                });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                    lines << QStringLiteral("move %1>%2").arg(from).arg(to);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &first, const QModelIndex &last) {
                    lines << QStringLiteral("change %1-%2").arg(first.row()).arg(last.row());
                });
        connect(model, &QAbstractItemModel::modelReset, this,
                [this] { lines << QStringLiteral("reset"); });
    }
    QStringList lines;
};

} // namespace

class RowListModelTest : public QObject {
    Q_OBJECT

private slots:
    void reloadTellsOnlyWhatChanged_data();
    void reloadTellsOnlyWhatChanged();
    void keptRowsKeepTheirIndexes();
    void countFollowsTheRows();
};

void RowListModelTest::reloadTellsOnlyWhatChanged_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("notices");

    // The notice lists use the model's numbering at the moment each notice is sent.
    QTest::newRow("same rows again: nothing") << "a=1 b=2 c=3"
                                              << "a=1 b=2 c=3" << QStringList{};
    QTest::newRow("first fill: one insertion") << ""
                                               << "a=1 b=2" << QStringList{"insert 0-1"};
    // "a d" becomes "a b c d e": b and c go in at 1-2, giving a b c d, and then e goes in at 4.
    QTest::newRow("new rows side by side: one insertion each run")
        << "a=1 d=4"
        << "a=1 b=2 c=3 d=4 e=5" << QStringList{"insert 1-2", "insert 4-4"};
    // Starting from "a b": inserting x at 0 gives x a b; moving b from 2 to before row 1 gives x b
    // a; inserting y at 2 gives x b y a.
    QTest::newRow("new rows around a moved one")
        << "a=1 b=2"
        << "x=1 b=2 y=1 a=1" << QStringList{"insert 0-0", "move 2>1", "insert 2-2"};
    QTest::newRow("one value changed: that row only") << "a=1 b=2 c=3"
                                                      << "a=1 b=5 c=3" << QStringList{"change 1-1"};
    QTest::newRow("a row added in the middle") << "a=1 c=3"
                                               << "a=1 b=2 c=3" << QStringList{"insert 1-1"};
    // The later run is removed first, so the earlier run's row numbers still hold: d and e go at
    // 3-4, then a and b at 0-1.
    QTest::newRow("rows removed from both ends, in runs")
        << "a=1 b=2 c=3 d=4 e=5"
        << "c=3" << QStringList{"remove 3-4", "remove 0-1"};
    QTest::newRow("a row moved to the front") << "a=1 b=2 c=3"
                                              << "c=3 a=1 b=2" << QStringList{"move 2>0"};
    // b moves before a, then its value changes from 2 to 7 at its new row 0.
    QTest::newRow("moved and changed") << "a=1 b=2"
                                       << "b=7 a=1" << QStringList{"move 1>0", "change 0-0"};
    // x has the same value as a but a different key, so no old row is matched: both old rows are
    // removed and x is inserted.
    QTest::newRow("everything replaced") << "a=1 b=2"
                                         << "x=1" << QStringList{"remove 0-1", "insert 0-0"};
    QTest::newRow("emptied") << "a=1 b=2"
                             << "" << QStringList{"remove 0-1"};
    // A repeated key in the new rows gives a reset even though the old rows had no repeat.
    QTest::newRow("repeated keys: a reset") << "a=1"
                                            << "a=1 a=2" << QStringList{"reset"};
    QTest::newRow("first fill with repeated keys: a reset") << ""
                                                            << "a=1 a=2" << QStringList{"reset"};
    QTest::newRow("many rows, one key repeated: a reset")
        << "a=1"
        << "a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 c=10" << QStringList{"reset"};
    QTest::newRow("nothing again: nothing") << ""
                                            << "" << QStringList{};
}

void RowListModelTest::reloadTellsOnlyWhatChanged() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, notices);

    PairList model;
    // The tester checks each signal against the model's state and reports any mismatch as a QtTest
    // failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(before));
    // Connected after the first load, so only the reload's notices are recorded.
    ChangeLog log(&model);
    model.setRows(rowsOf(after));

    QCOMPARE(log.lines, notices);
    QCOMPARE(textOf(model.rows()), textOf(rowsOf(after)));
    // Checks that data() and at() agree for every row after moves and changes.
    for (int i = 0; i < model.rowCount(); ++i)
        QCOMPARE(model.data(model.index(i), PairList::ValueRole).toInt(), model.at(i).value);
}

void RowListModelTest::keptRowsKeepTheirIndexes() {
    // A view's current row and its delegates are tied to persistent indexes;
    // a reload that keeps a row must keep pointing at it.
    PairList model;
    model.setRows(rowsOf("a=1 b=2 c=3 d=4"));
    // Reload trace: the rows go from a b c d to x d c a. The key c stays, still at row 2, and its
    // value goes from 3 to 8. The persistent index must follow that row and show its new value.
    const QPersistentModelIndex selected(model.index(2)); // c
    model.setRows(rowsOf("x=9 d=4 c=8 a=1"));
    QVERIFY(selected.isValid());
    QCOMPARE(selected.data(PairList::NameRole).toString(), QStringLiteral("c"));
    QCOMPARE(selected.data(PairList::ValueRole).toInt(), 8);
    QCOMPARE(selected.row(), 2);
}

void RowListModelTest::countFollowsTheRows() {
    PairList model;
    // countChanged is expected only when the number of rows changes.
    QSignalSpy counted(&model, &vesk::RowListModelBase::countChanged);
    model.setRows(rowsOf("a=1 b=2"));
    QCOMPARE(model.property("count").toInt(), 2);
    QCOMPARE(counted.size(), 1);
    model.setRows(rowsOf("b=3 a=1"));
    // Reordering two rows into two rows keeps the count, so no new signal is sent.
    QCOMPARE(counted.size(), 1);
    model.clear();
    QCOMPARE(model.property("count").toInt(), 0);
    // Clearing goes from 2 rows to 0, which is the second change of count.
    QCOMPARE(counted.size(), 2);
}

QTEST_GUILESS_MAIN(RowListModelTest)
#include "row_list_model_test.moc"
