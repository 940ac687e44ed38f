#pragma once

#include "state/activity_model.h"
#include "state/tone.h"

#include <QSortFilterProxyModel>

namespace vesk {

// The activity feed as the activity screen lists it: the session's feed,
// newest first, narrowed to alerts or to changes, with what each row shows
// worked out (its icon and tone, its second line, its time of day).
class ActivityFeed : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Filter { All, Alerts, Changes };

    enum Role {
        IconRole = ActivityModel::IsAlertRole + 1,
        ToneRole,
        SecondLineRole,
        TimeTextRole,
        AccessibleTextRole,
    };

    explicit ActivityFeed(QObject *parent = nullptr);

    void setFilter(Filter filter);
    Filter filter() const { return m_filter; }
    int count() const { return rowCount(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString iconOf(const QString &kind);
    static Tone toneOf(const QString &kind);
    // "workspace default" under a change, the advice under an alert, or "".
    static QString secondLineOf(const ActivityItem &item);
    // "09:05:07", 24-hour.
    static QString timeTextOf(const QDateTime &time);

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Filter m_filter = Filter::All;
};

} // namespace vesk
