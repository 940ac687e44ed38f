/*
 * A proxy over ActivityModel that keeps all rows, alerts only or changes only, and adds display
 * roles computed from each item. Rows are accepted by reading the source's IsAlertRole and
 * KindRole. The added roles read the ActivityItem through the source's items(). count is
 * re-announced whenever rows come or go, the model resets, the layout changes, or the filter
 * changes.
 */
#include "screens/activity/activity_feed.h"

namespace vesk {

ActivityFeed::ActivityFeed(QObject *parent) : QSortFilterProxyModel(parent) {
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &ActivityFeed::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ActivityFeed::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ActivityFeed::countChanged);
}

void ActivityFeed::setFilter(Filter filter) {
    if (m_filter == filter)
        return;
    m_filter = filter;
    // Emitted here as well as by the row signals, so every filter change reaches the count's
    // listeners.
    invalidateFilter();
    emit countChanged();
}

bool ActivityFeed::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    if (m_filter == Filter::All)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const bool alert = index.data(ActivityModel::IsAlertRole).toBool();
    // Changes keeps rows whose kind is exactly "change", whatever their alert flag.
    return m_filter == Filter::Alerts
               ? alert
               : index.data(ActivityModel::KindRole).toString() == QLatin1String("change");
}

// Any other kind, "change" among them, gets "bolt".
QString ActivityFeed::iconOf(const QString &kind) {
    if (kind == QLatin1String("danger"))
        return QStringLiteral("error_outline");
    if (kind == QLatin1String("warning"))
        return QStringLiteral("warning_amber");
    if (kind == QLatin1String("info"))
        return QStringLiteral("shield");
    return QStringLiteral("bolt");
}

Tone ActivityFeed::toneOf(const QString &kind) {
    if (kind == QLatin1String("danger"))
        return Tone::Error;
    if (kind == QLatin1String("warning"))
        return Tone::Warning;
    if (kind == QLatin1String("info"))
        return Tone::Accent;
    return Tone::Live;
}

QString ActivityFeed::secondLineOf(const ActivityItem &item) {
    if (item.detail.isEmpty())
        return {};
    // For example, a change with detail "default" gives "workspace default", while an alert shows
    // its detail unchanged.
    return item.isAlert() ? item.detail : QStringLiteral("workspace ") + item.detail;
}

QString ActivityFeed::timeTextOf(const QDateTime &time) {
    // Converted to local time first; the date is dropped.
    return time.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

QVariant ActivityFeed::data(const QModelIndex &index, int role) const {
    // Roles below IconRole, the source's own among them, go to the base proxy. IconRole and above
    // are computed here.
    if (role < IconRole)
        return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const auto *feed = qobject_cast<const ActivityModel *>(sourceModel());
    if (!feed || !source.isValid())
        return {};
    // The mapped source row is used as the position in items().
    const ActivityItem &item = feed->items().at(source.row());
    switch (role) {
    case IconRole:
        return iconOf(item.kind);
    case ToneRole:
        return int(toneOf(item.kind));
    case SecondLineRole:
        return secondLineOf(item);
    case TimeTextRole:
        return timeTextOf(item.time);
    case AccessibleTextRole: {
        const QString second = secondLineOf(item);
        // For example, title "Key set", second line "workspace default" and time "09:05:07" give
        // "Key set, workspace default, 09:05:07". With no second line, the middle part and its
        // comma disappear.
        return QStringLiteral("%1%2, %3")
            .arg(item.title, second.isEmpty() ? QString() : QStringLiteral(", ") + second,
                 timeTextOf(item.time));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ActivityFeed::roleNames() const {
    // Keeps the source's role names so that the view can still read the model's own roles.
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(IconRole, "icon");
    names.insert(ToneRole, "tone");
    names.insert(SecondLineRole, "secondLine");
    names.insert(TimeTextRole, "timeText");
    names.insert(AccessibleTextRole, "accessibleText");
    return names;
}

} // namespace vesk
