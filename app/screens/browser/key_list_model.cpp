/*
 * Maps KeyRow fields to the roles the list delegates read, and tracks the selected key so that a
 * change of selection repaints only the rows it affects.
 */
#include "screens/browser/key_list_model.h"

#include "widgets/formatting.h"

#include <algorithm>
#include <climits>

namespace vesk {

KeyListModel::KeyListModel(QObject *parent) : RowListModel<KeyRow>(parent) {}

QVariant KeyListModel::roleData(const KeyRow &row, int role) const {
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
        // Clamped into int for QML. For example, 3,000,000,000 becomes 2,147,483,647, and a key
        // without expiry gives 0 with ExpiresRole false.
        return row.ttl ? int(std::clamp<qint64>(*row.ttl, INT_MIN, INT_MAX)) : 0;
    case SelectedRole:
        return m_selected == row.key;
    case DescriptionRole:
        return QStringLiteral("%1, %2").arg(row.kind, humanSize(double(row.size)));
    }
    return {};
}

QHash<int, QByteArray> KeyListModel::roleNames() const {
    return {{KeyRole, "key"},
            {KindRole, "kind"},
            {SizeTextRole, "sizeText"},
            {ExpiresRole, "expires"},
            {TtlRole, "ttl"},
            {SelectedRole, "selected"},
            {DescriptionRole, "description"}};
}

// Linear scan in which the first match wins.
int KeyListModel::indexOf(const QString &key) const {
    const QList<KeyRow> &all = rows();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).key == key)
            return int(i);
    }
    return -1;
}

void KeyListModel::setSelectedKey(const std::optional<QString> &key) {
    if (m_selected == key)
        return;
    // Rows are looked up before and after the change, and a key that is not listed gives -1 and no
    // signal. Selecting an unlisted key therefore only clears the old row's highlight.
    const int before = m_selected ? indexOf(*m_selected) : -1;
    m_selected = key;
    const int after = m_selected ? indexOf(*m_selected) : -1;
    for (const int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace vesk
