#include "screens/browser/key_list_model.h"

#include "widgets/formatting.h"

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
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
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
