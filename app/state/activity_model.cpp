/*
 * Serves the activity feed to views as a flat list model, with the newest item at row 0; prepend
 * keeps it at most `capacity` rows long, and clear empties it in one reset.
 */
#include "state/activity_model.h"

namespace vesk {

ActivityModel::ActivityModel(QObject *parent) : QAbstractListModel(parent) {}

int ActivityModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ActivityModel::data(const QModelIndex &index, int role) const {
    // Rejects invalid indexes and rows with a parent, so the row lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ActivityItem &item = m_items.at(index.row());
    switch (role) {
    // Plain views without role names get the title.
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case KindRole:
        return item.kind;
    case DetailRole:
        return item.detail;
    case TimeRole:
        return item.time;
    case IsAlertRole:
        return item.isAlert();
    default:
        return {};
    }
}

QHash<int, QByteArray> ActivityModel::roleNames() const {
    return {{KindRole, "kind"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {TimeRole, "time"},
            {IsAlertRole, "isAlert"}};
}

void ActivityModel::prepend(ActivityItem item) {
    beginInsertRows({}, 0, 0);
    m_items.prepend(std::move(item));
    endInsertRows();
    // At capacity the insert briefly makes 301 rows; removing the last one brings it back to 300,
    // so count is unchanged and countChanged is not emitted.
    if (m_items.size() > capacity) {
        const int last = int(m_items.size()) - 1;
        beginRemoveRows({}, last, last);
        m_items.removeLast();
        endRemoveRows();
    } else {
        emit countChanged();
    }
}

void ActivityModel::clear() {
    // Clearing an empty feed sends no reset and no count signal.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
    emit countChanged();
}

} // namespace vesk
