#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>

namespace vesk {

// What every list of rows offers a view besides its rows: how many there are,
// announced when that changes (a view shows "no entries" from it).
class RowListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

signals:
    void countChanged();
};

// A list model over rows of a plain struct. setRows() compares the new rows
// with the shown ones by their key and tells the view only what changed (rows
// inserted, removed, moved, or changed in place), so delegates, the scroll
// position and a selection survive a reload that changes little or nothing.
//
// A subclass names the key of a row, the roles and what each role reads:
//
//     class EntryList : public RowListModel<Entry> {
//         Q_OBJECT
//         QString keyOf(const Entry &e) const override { return e.name; }
//         QVariant roleData(const Entry &e, int role) const override;
//         QHash<int, QByteArray> roleNames() const override;
//     };
//
// Rows are compared with sameRow() (operator== by default) to decide whether
// a kept row changed.
// Keys should be unique; when they are not, the model resets instead.
template <typename Row> class RowListModel : public RowListModelBase {
public:
    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return roleData(m_rows.at(index.row()), role);
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(qsizetype i) const { return m_rows.at(i); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    void setRows(QList<Row> rows) {
        const int before = int(m_rows.size());
        if (!uniqueKeys(rows) || !uniqueKeys(m_rows)) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
        } else if (m_rows.isEmpty()) {
            // Nothing shown yet: every row is new, and they go in as one run
            // without the bookkeeping of a reload.
            if (!rows.isEmpty()) {
                beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
                m_rows = std::move(rows);
                endInsertRows();
            }
        } else {
            update(std::move(rows));
        }
        if (int(m_rows.size()) != before)
            emit countChanged();
    }

    void clear() { setRows({}); }

protected:
    virtual QString keyOf(const Row &row) const = 0;
    virtual QVariant roleData(const Row &row, int role) const = 0;
    // Whether a kept row shows the same; operator== unless a row's identity
    // leaves out something it shows.
    virtual bool sameRow(const Row &a, const Row &b) const { return a == b; }

private:
    // Up to this many rows, keys are compared pair by pair: a list of cards
    // holds hundreds of lists of a few rows each, and a set for three keys
    // costs more than the comparisons.
    static constexpr qsizetype fewRows = 8;

    bool uniqueKeys(const QList<Row> &rows) const {
        if (rows.size() <= fewRows) {
            std::array<QString, fewRows> keys;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                keys[i] = keyOf(rows.at(i));
                for (qsizetype j = 0; j < i; ++j)
                    if (keys[j] == keys[i])
                        return false;
            }
            return true;
        }
        QSet<QString> seen;
        seen.reserve(rows.size());
        for (const Row &row : rows) {
            const QString key = keyOf(row);
            if (seen.contains(key))
                return false;
            seen.insert(key);
        }
        return true;
    }

    void update(QList<Row> next) {
        // 1. Rows whose key is gone leave, in runs from the back so the
        //    indices still to be looked at stay valid.
        QSet<QString> kept;
        kept.reserve(next.size());
        for (const Row &row : next)
            kept.insert(keyOf(row));
        for (int last = int(m_rows.size()) - 1; last >= 0;) {
            if (kept.contains(keyOf(m_rows.at(last)))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !kept.contains(keyOf(m_rows.at(first - 1))))
                --first;
            beginRemoveRows(QModelIndex(), first, last);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
        // 2. Walk the new order: a row already in place is updated when it
        //    changed, one further down moves up, new ones are inserted, side
        //    by side in one go (a view takes a thousand rows at once far
        //    faster than one by one).
        QSet<QString> shown;
        shown.reserve(m_rows.size());
        for (const Row &row : std::as_const(m_rows))
            shown.insert(keyOf(row));
        for (int i = 0; i < int(next.size()); ++i) {
            const QString key = keyOf(next.at(i));
            if (!shown.contains(key)) {
                int end = i + 1;
                while (end < int(next.size()) && !shown.contains(keyOf(next.at(end))))
                    ++end;
                beginInsertRows(QModelIndex(), i, end - 1);
                QList<Row> rows = m_rows.first(i);
                rows.reserve(m_rows.size() + end - i);
                rows.append(next.mid(i, end - i));
                rows.append(m_rows.sliced(i));
                m_rows = std::move(rows);
                endInsertRows();
                i = end - 1;
                continue;
            }
            if (i < int(m_rows.size()) && keyOf(m_rows.at(i)) == key) {
                if (!sameRow(m_rows.at(i), next.at(i))) {
                    m_rows[i] = next.at(i);
                    emit dataChanged(index(i), index(i));
                }
                continue;
            }
            int from = -1;
            for (int j = i + 1; j < int(m_rows.size()); ++j) {
                if (keyOf(m_rows.at(j)) == key) {
                    from = j;
                    break;
                }
            }
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            m_rows.move(from, i);
            endMoveRows();
            if (!sameRow(m_rows.at(i), next.at(i))) {
                m_rows[i] = next.at(i);
                emit dataChanged(index(i), index(i));
            }
        }
    }

    QList<Row> m_rows;
};

} // namespace vesk
