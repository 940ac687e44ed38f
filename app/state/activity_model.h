#pragma once

#include "state/activity_item.h"

#include <QAbstractListModel>
#include <QList>

namespace vesk {

// The activity feed, newest first and never longer than `capacity`, as a list
// model the activity screen can show directly.
class ActivityModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int capacity = 300;

    enum Role { KindRole = Qt::UserRole + 1, TitleRole, DetailRole, TimeRole, IsAlertRole };

    explicit ActivityModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<ActivityItem> &items() const { return m_items; }

    // Puts the item first; drops the oldest one when over capacity.
    void prepend(ActivityItem item);
    void clear();

signals:
    void countChanged();

private:
    QList<ActivityItem> m_items;
};

} // namespace vesk
