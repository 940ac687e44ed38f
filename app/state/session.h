#pragma once

#include "protocol/commands.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "state/activity_item.h"
#include "state/activity_model.h"
#include "state/workspace_info.h"
#include "state/workspace_list.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vesk {

// How often a session checks the server and how long it waits after the last
// of a burst of pushed changes before telling the screens to reload. The
// program uses the defaults; tests shorten them.
struct SessionTimings {
    std::chrono::milliseconds health{20000};
    std::chrono::milliseconds touchDebounce{250};
};

// What the program knows about one connected account on one server: who the
// user is, the role, the current workspace and the reachable ones, what the
// server allows, the feed of live changes and alerts, and the change counter
// `revision` that tells screens when to reload. Owns its client.
//
// Every change is announced by the one signal changed(), so a view simply
// rebuilds from the properties, and a screen showing server data reloads when
// `revision` differs from the one it last loaded for. After dispose() the
// session announces nothing and its timers never fire again.
class Session : public QObject {
    Q_OBJECT
    // Fixed at construction.
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(int port READ port CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString banner READ banner CONSTANT)
    Q_PROPERTY(bool tls READ tls CONSTANT)
    // The certificate fingerprint, or "" on a connection without one.
    Q_PROPERTY(QString fingerprint READ fingerprintText CONSTANT)
    Q_PROPERTY(vesk::ActivityModel *activity READ activityModel CONSTANT)

    // Filled by load().
    Q_PROPERTY(QString user READ user NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QString workspace READ workspace NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(bool replica READ replica NOTIFY changed)
    Q_PROPERTY(bool authRequired READ authRequired NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    // The reachable workspaces as a list model, kept by name across reloads
    // (for views; C++ reads workspaces()).
    Q_PROPERTY(vesk::WorkspaceList *workspaces READ workspaceList CONSTANT)

    // Live state.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // The text of the last pushed change, or "" before the first.
    Q_PROPERTY(QString lastEvent READ lastEventText NOTIFY changed)
    Q_PROPERTY(bool hasLastEvent READ hasLastEvent NOTIFY changed)
    Q_PROPERTY(int unreadAlerts READ unreadAlerts NOTIFY changed)
    Q_PROPERTY(int activityCount READ activityCount NOTIFY changed)

    // Derived.
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    Q_PROPERTY(bool inWorkspace READ inWorkspace NOTIFY changed)
    Q_PROPERTY(bool isV2 READ isV2 NOTIFY changed)
    Q_PROPERTY(bool inOwnWorkspace READ inOwnWorkspace NOTIFY changed)
    Q_PROPERTY(bool canCompact READ canCompact NOTIFY changed)

public:
    // Takes the connected client; banner, tls and fingerprint are read from
    // it. Listens to its pushed notifications at once.
    Session(std::unique_ptr<VeskClient> client, QString host, int port, SessionTimings timings = {},
            QObject *parent = nullptr);
    ~Session() override;

    // Reads the account (whoami) and the workspace list, subscribes to the
    // changes of the current workspace, notifies, and on the first success
    // starts the periodic health check. Throws VeskException on a refusal, a
    // lost connection or a reply of the wrong shape; in every such case no
    // field has changed.
    QCoro::Task<void> load();
    // A text command; returns the reply when no line is an error, otherwise
    // throws VeskException with cleanError of the error lines.
    QCoro::Task<ExecResult> run(QString command);
    // Asks the server to switch to the workspace, then loads again and
    // touches. A refusal is thrown as VeskException and changes nothing.
    QCoro::Task<void> switchWorkspace(QString name);
    // Closes the client ("Disconnected.").
    QCoro::Task<void> disconnect();
    // One complete health check (and the security check for administrators);
    // raises alerts into the activity feed. Never throws a VeskException: a
    // failed or malformed step ends the check silently.
    QCoro::Task<void> checkHealth();
    // The administrator part of a check: an open built-in administrator and
    // new failed logins. Throws VeskException when a request fails.
    QCoro::Task<void> checkSecurity();

    // Raises the revision by one and notifies.
    Q_INVOKABLE void touch();
    // Puts an item at the front of the activity feed (at most 300 are kept).
    void record(ActivityItem item);
    Q_INVOKABLE void markActivityRead();
    Q_INVOKABLE void clearActivity();
    // Stops the timers and the notification feed; after it nobody is told
    // anything. Safe to call more than once.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    VeskClient *client() const { return m_client.get(); }

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString address() const;
    QString banner() const { return m_banner; }
    bool tls() const { return m_tls; }
    std::optional<QString> fingerprint() const { return m_fingerprint; }
    QString fingerprintText() const { return m_fingerprint.value_or(QString()); }

    QString user() const { return m_user; }
    QString role() const { return m_role; }
    QString workspace() const { return m_workspace; }
    bool canWrite() const { return m_canWrite; }
    // What the server said about compaction here, when it said anything.
    std::optional<bool> compactAllowed() const { return m_compactAllowed; }
    bool replica() const { return m_replica; }
    bool authRequired() const { return m_authRequired; }
    QString version() const { return m_version; }
    const QList<WorkspaceInfo> &workspaces() const { return m_workspaces; }
    WorkspaceList *workspaceList() const { return m_workspaceList; }

    int revision() const { return m_revision; }
    std::optional<QString> lastEvent() const { return m_lastEvent; }
    QString lastEventText() const { return m_lastEvent.value_or(QString()); }
    bool hasLastEvent() const { return m_lastEvent.has_value(); }
    // Newest first.
    const QList<ActivityItem> &activity() const { return m_activity->items(); }
    ActivityModel *activityModel() const { return m_activity; }
    int activityCount() const { return m_activity->count(); }
    int unreadAlerts() const { return m_unreadAlerts; }
    qint64 checksumErrors() const { return m_checksumErrors; }
    // Failed-login lines counted at the last security check; none before it.
    std::optional<int> failedLogins() const { return m_failedLogins; }

    bool isAdmin() const;
    bool inWorkspace() const { return !m_workspace.isEmpty(); }
    bool isV2() const;
    bool inOwnWorkspace() const;
    bool canCompact() const;

    const SessionTimings &timings() const { return m_timings; }
    // Whether the periodic health check runs (it starts with the first load).
    bool healthTimerActive() const;

signals:
    // Anything listed above may have changed.
    void changed();

private:
    void onEvent(const QString &text);
    // Keeps one alert per key and episode: raised when the condition becomes
    // true, silent while it stays true, ready again once it was false.
    void raiseAlert(const QString &key, bool active, const std::function<ActivityItem()> &make);
    void notify();
    void startHealthCheck();

    std::unique_ptr<VeskClient> m_client;
    const QString m_host;
    const int m_port;
    const QString m_banner;
    const bool m_tls;
    const std::optional<QString> m_fingerprint;
    const SessionTimings m_timings;

    QString m_user;
    QString m_role = QStringLiteral("viewer");
    QString m_workspace = QStringLiteral("default");
    bool m_canWrite = false;
    std::optional<bool> m_compactAllowed;
    bool m_replica = false;
    bool m_authRequired = false;
    QString m_version;
    QList<WorkspaceInfo> m_workspaces;

    int m_revision = 0;
    std::optional<QString> m_lastEvent;
    ActivityModel *m_activity;
    WorkspaceList *m_workspaceList;
    int m_unreadAlerts = 0;
    qint64 m_checksumErrors = 0;
    std::optional<int> m_failedLogins;
    QSet<QString> m_activeAlerts;

    QMetaObject::Connection m_subscription;
    QTimer *m_touchTimer = nullptr;
    QTimer *m_healthTimer = nullptr;
    bool m_disposed = false;
};

} // namespace vesk
