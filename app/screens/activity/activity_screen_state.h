#pragma once

#include "screens/activity/activity_feed.h"
#include "screens/session_screen_state.h"
#include "state/session.h"

#include <QtQml/qqmlregistration.h>

namespace vesk {

// The state of the activity screen: which part of the session's feed is
// listed (all, alerts only, changes only), the texts around it, a health
// check on demand and clearing the feed. The feed itself, its bound and the
// unread count are the session's.
class ActivityScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    // "all", "alerts" or "changes".
    Q_PROPERTY(QString filter READ filterName WRITE setFilterName NOTIFY filterChanged)
    Q_PROPERTY(vesk::ActivityFeed *feed READ feed CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY feedChanged)
    Q_PROPERTY(QString alertsLabel READ alertsLabel NOTIFY feedChanged)
    Q_PROPERTY(int alertCount READ alertCount NOTIFY feedChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY feedChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY filterChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY filterChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY filterChanged)

public:
    explicit ActivityScreenState(QObject *parent = nullptr);

    // Starts a health and security check at once; its alerts arrive through
    // the session.
    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void clear();

    QString filterName() const;
    void setFilterName(const QString &name);
    ActivityFeed *feed() const { return m_feed; }
    QString subtitle() const;
    int alertCount() const;
    QString alertsLabel() const;
    bool canClear() const;
    QString emptyIcon() const;
    QString emptyTitle() const;
    QString emptyMessage() const;

signals:
    void filterChanged();
    void feedChanged();

protected:
    // Runs on every notification of the session: the feed may have grown.
    void sessionNotified() override;

private:
    ActivityFeed *m_feed;
};

} // namespace vesk
