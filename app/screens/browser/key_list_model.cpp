#include "screens/browser/key_list_model.h"

#include "widgets/formatting.h"

#include <QSet>

#include <algorithm>

namespace vesk {

KeyListModel::KeyListModel(QObject *parent) : QAbstractListModel(parent) {}

int KeyListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const KeyRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case KeyRole:
        return row.key;
    case KindRole:
        return row.kind;
    case SizeTextRole:
        return humanSize(double(row.size));
    case ExpiresRole:
        return row.ttl.has_value();
    case TtlRole:
        return row.ttl ? int(std::clamp<qint64>(*row.ttl, INT_MIN, INT_MAX)) : 0;
    case SelectedRole:
        return m_selected == row.key;
    case DescriptionRole:
        return QStringLiteral("%1, %2").arg(row.kind, humanSize(double(row.size)));
    }
    return {};
}

QHash<int, QByteArray> KeyListModel::roleNames() const {
    return {{KeyRole, "key"},         {KindRole, "kind"},         {SizeTextRole, "sizeText"},
            {ExpiresRole, "expires"}, {TtlRole, "ttl"},           {SelectedRole, "selected"},
            {DescriptionRole, "description"}};
}

void KeyListModel::setRows(QList<KeyRow> rows) {
    // Rows that stay keep their delegates, and with them the scroll position:
    // gone keys are removed, new ones inserted, changed ones updated.
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const KeyRow &row : rows)
        wanted.insert(row.key);
    const bool anyStays = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                      [&](const KeyRow &row) { return wanted.contains(row.key); });
    if (!anyStays) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_rows.at(i).key))
            continue;
        qsizetype first = i;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        KeyRow &next = rows[i];
        if (i < m_rows.size() && m_rows.at(i).key == next.key) {
            if (!(m_rows.at(i) == next)) {
                m_rows[i] = std::move(next);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        qsizetype from = -1;
        for (qsizetype j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).key == next.key) {
                from = j;
                break;
            }
        }
        if (from < 0) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, std::move(next));
            endInsertRows();
            continue;
        }
        beginMoveRows({}, int(from), int(from), {}, int(i));
        m_rows.move(from, i);
        endMoveRows();
        if (!(m_rows.at(i) == next)) {
            m_rows[i] = std::move(next);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Duplicate keys in a reply leave rows beyond the reply's length.
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size() - 1));
        m_rows.resize(rows.size());
        endRemoveRows();
    }
}

int KeyListModel::indexOf(const QString &key) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return int(i);
    }
    return -1;
}

void KeyListModel::setSelectedKey(const std::optional<QString> &key) {
    if (m_selected == key)
        return;
    const int before = m_selected ? indexOf(*m_selected) : -1;
    m_selected = key;
    const int after = m_selected ? indexOf(*m_selected) : -1;
    for (const int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace vesk
