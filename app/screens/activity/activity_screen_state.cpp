/*
 * Holds the activity screen's state. It wraps the session's ActivityModel in an ActivityFeed owned
 * here and maps the filter between strings and ActivityFeed::Filter. Each session notification
 * points the feed at the current session's model and emits feedChanged, which refreshes the counts
 * and the subtitle. Without a session the actions do nothing and the values fall back to empty or
 * zero.
 */
#include "screens/activity/activity_screen_state.h"

#include "protocol/detached.h"

namespace vesk {

ActivityScreenState::ActivityScreenState(QObject *parent)
    : SessionScreenState(Follow::Fields, parent), m_feed(new ActivityFeed(this)) {}

void ActivityScreenState::sessionNotified() {
    ActivityModel *source = session() ? session()->activityModel() : nullptr;
    // Set only when the model differs, since setSourceModel resets the proxy and its rows.
    if (m_feed->sourceModel() != source)
        m_feed->setSourceModel(source);
    emit feedChanged();
}

void ActivityScreenState::checkNow() {
    // Its alerts arrive through the session.
    if (session())
        startDetached(session()->checkHealth());
}

void ActivityScreenState::clear() {
    if (session())
        session()->clearActivity();
}

QString ActivityScreenState::filterName() const {
    switch (m_feed->filter()) {
    case ActivityFeed::Filter::Alerts:
        return QStringLiteral("alerts");
    case ActivityFeed::Filter::Changes:
        return QStringLiteral("changes");
    case ActivityFeed::Filter::All:
        break;
    }
    return QStringLiteral("all");
}

// Any unknown name means all. filterChanged is emitted only when the filter really changes.
void ActivityScreenState::setFilterName(const QString &name) {
    ActivityFeed::Filter filter = ActivityFeed::Filter::All;
    if (name == QLatin1String("alerts"))
        filter = ActivityFeed::Filter::Alerts;
    else if (name == QLatin1String("changes"))
        filter = ActivityFeed::Filter::Changes;
    if (filter == m_feed->filter())
        return;
    m_feed->setFilter(filter);
    emit filterChanged();
}

QString ActivityScreenState::subtitle() const {
    // Without a session the address part is empty.
    return QStringLiteral("Changes seen live and alerts about the health and security of %1")
        .arg(session() ? session()->address() : QString());
}

int ActivityScreenState::alertCount() const {
    if (!session())
        return 0;
    int alerts = 0;
    // Counted over the whole session feed, not only the rows the current filter shows.
    for (const ActivityItem &item : session()->activity())
        alerts += item.isAlert() ? 1 : 0;
    return alerts;
}

QString ActivityScreenState::alertsLabel() const {
    return QStringLiteral("Alerts (%1)").arg(alertCount());
}

bool ActivityScreenState::canClear() const {
    return session() && session()->activityCount() > 0;
}

QString ActivityScreenState::emptyIcon() const {
    // The icon and the texts depend only on the filter, which is why they notify on filterChanged.
    return m_feed->filter() == ActivityFeed::Filter::Alerts ? QStringLiteral("verified")
                                                            : QStringLiteral("bolt");
}

QString ActivityScreenState::emptyTitle() const {
    return m_feed->filter() == ActivityFeed::Filter::Alerts ? QStringLiteral("No alerts")
                                                            : QStringLiteral("Nothing yet");
}

QString ActivityScreenState::emptyMessage() const {
    if (m_feed->filter() == ActivityFeed::Filter::Alerts)
        return QStringLiteral("The server is checked every 20 seconds: fragmentation, damaged "
                              "data, replication, failed logins.");
    return QStringLiteral("Every key created, changed or deleted in this workspace appears here "
                          "as it happens, whoever makes the change.");
}

} // namespace vesk
