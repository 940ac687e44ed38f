/*
 * Wraps one open client as the state the screens read. load takes the whoami reply and the
 * workspace list, subscribes to change notifications, and starts a repeating health check.
 * Notifications become activity items and, after a debounce, a revision bump. Each coroutine keeps
 * a QPointer to the session and, after every await, throws gone() or returns if the session was
 * deleted meanwhile. dispose stops the timers and the notification link, after which record, touch
 * and notify do nothing; changed is emitted after each visible change.
 */
#include "state/session.h"

#include "protocol/addresses.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "state/session_replies.h"

#include <QPointer>

#include <cmath>

namespace vesk {

namespace bj = json::bj;

namespace {

// The kind given to activity items made from server notifications.
const QString changeKind = QStringLiteral("change");

bj::object request(bj::string_view op) {
    return bj::object{{"op", op}};
}

// A session that went away while a request was on its way can report
// nothing else: its client, and so the connection, went with it.
VeskException gone() {
    return VeskException(QStringLiteral("Disconnected."));
}

} // namespace

// Banner, tls and fingerprint are read from the client once, here. The notification connection is
// kept so that dispose can cut it.
Session::Session(std::unique_ptr<VeskClient> client, QString host, int port, SessionTimings timings,
                 QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_host(host.trimmed()), m_port(port),
      m_banner(m_client->banner()), m_tls(m_client->tls()), m_fingerprint(m_client->fingerprint()),
      m_timings(timings), m_activity(new ActivityModel(this)),
      m_workspaceList(new WorkspaceList(this)) {
    m_subscription = connect(m_client.get(), &VeskClient::notification, this, &Session::onEvent);
}

// Disposing first stops the timers and the notification link before the members go.
Session::~Session() {
    dispose();
}

QCoro::Task<void> Session::load() {
    QPointer<Session> self(this);
    const bj::object whoami = co_await m_client->api(request("whoami"));
    if (!self)
        throw gone();
    replies::Account account = replies::readWhoami(whoami);

    // A whole whoami reply is what the server says now; it stays taken even
    // when the workspace list then fails, so that the session never names a
    // workspace the server has left.
    m_user = std::move(account.user);
    m_role = std::move(account.role);
    m_workspace = std::move(account.workspace);
    m_canWrite = account.canWrite;
    m_compactAllowed = account.canCompact;
    m_replica = account.replica;
    m_authRequired = account.authRequired;
    m_version = std::move(account.version);

    QList<WorkspaceInfo> workspaces;
    // If the list fails, notify lets views show the account fields already taken, and then the
    // failure is rethrown.
    try {
        const bj::object listed = co_await m_client->api(request("workspaces"));
        if (!self)
            throw gone();
        workspaces = replies::readWorkspaces(listed);
    } catch (const VeskException &) {
        if (self)
            notify();
        throw;
    }
    // setRows only tells views what changed, so a reload keeps their selection.
    m_workspaces = std::move(workspaces);
    m_workspaceList->setRows(m_workspaces);

    if (inWorkspace()) {
        // What the server answers does not matter; only a lost connection does.
        co_await m_client->exec(QStringLiteral("subscribe *"));
        if (!self)
            throw gone();
    }
    notify();

    // Only the first load creates the timer, so a reload from switchWorkspace adds none. The
    // direct call runs the first check without waiting a whole interval.
    if (!m_healthTimer && !m_disposed) {
        m_healthTimer = new QTimer(this);
        m_healthTimer->setInterval(m_timings.health);
        connect(m_healthTimer, &QTimer::timeout, this, &Session::startHealthCheck);
        m_healthTimer->start();
        startHealthCheck();
    }
}

// A reply that is not ok becomes a VeskException carrying the cleaned error text.
QCoro::Task<ExecResult> Session::run(QString command) {
    ExecResult result = co_await m_client->exec(std::move(command));
    if (!result.ok())
        throw VeskException(cleanError(result.errorText()));
    co_return result;
}

// The name is quoted into the command. touch runs whether the reload succeeds or fails, so screens
// bump their revision in both cases.
QCoro::Task<void> Session::switchWorkspace(QString name) {
    QPointer<Session> self(this);
    const QString command = QStringLiteral("workspace switch ") + quote(name);
    const ExecResult reply = co_await m_client->exec(command);
    if (!reply.ok())
        throw VeskException(cleanError(reply.errorText()));
    if (!self)
        throw gone();
    // The server is in the new workspace from here on, whatever the reload
    // below gives: the screens must reload for it even when that fails.
    m_workspace = name;
    try {
        co_await load();
    } catch (const VeskException &) {
        if (self)
            touch();
        throw;
    }
    if (!self)
        throw gone();
    touch();
}

// Only closes the client; there is nothing to await.
QCoro::Task<void> Session::disconnect() {
    m_client->close();
    co_return;
}

void Session::startHealthCheck() {
    if (m_disposed)
        return;
    // Runs on by itself; the check guards its own session.
    startDetached(checkHealth());
}

QCoro::Task<void> Session::checkHealth() {
    if (m_disposed)
        co_return;
    QPointer<Session> self(this);
    try {
        const bj::object stats = co_await m_client->api(request("stats"));
        if (!self || m_disposed)
            co_return;
        const replies::Health health = replies::readStats(stats);

        const double f = health.fragmentation;
        // The alert fires at 0.3 and above; for example, 0.347 reads as "35%".
        raiseAlert(QStringLiteral("frag"), f >= 0.3, [&] {
            return ActivityItem::make(
                QStringLiteral("warning"),
                QStringLiteral("Disk fragmentation is %1%").arg(std::round(f * 100), 0, 'f', 0),
                QStringLiteral("Compact the workspace \"%1\" to reclaim space (Server screen).")
                    .arg(m_workspace));
        });

        // Only growth is reported: going from 2 to 5 gives "3 damaged record(s)", while a drop
        // just lowers the baseline.
        if (health.checksumErrors > m_checksumErrors) {
            record(ActivityItem::make(
                QStringLiteral("danger"),
                QStringLiteral("%1 damaged record(s) detected")
                    .arg(health.checksumErrors - m_checksumErrors),
                QStringLiteral("Run an integrity check from the Server screen.")));
        }
        m_checksumErrors = health.checksumErrors;

        raiseAlert(QStringLiteral("link"), health.linkDown(), [&] {
            return ActivityItem::make(
                QStringLiteral("danger"), QStringLiteral("Replication link is down"),
                QStringLiteral("Master %1: %2")
                    .arg(health.master.value_or(QStringLiteral("unknown")),
                         health.linkStatus.value_or(QStringLiteral("not connected"))));
        });

        const qint64 lag = health.replicationLag;
        raiseAlert(QStringLiteral("lag"), lag > 1000, [&] {
            return ActivityItem::make(
                QStringLiteral("warning"),
                QStringLiteral("A replica is %1 operations behind").arg(lag),
                QStringLiteral("Check the network between the master and its replicas."));
        });

        raiseAlert(QStringLiteral("compact"), health.compactError.has_value(), [&] {
            return ActivityItem::make(QStringLiteral("warning"),
                                      QStringLiteral("Automatic compaction failed"),
                                      *health.compactError);
        });

        // The security check's failures land in the same catch below.
        if (isAdmin())
            co_await checkSecurity();
    } catch (const VeskException &) {
        // A refused request, a lost connection or a malformed reply: nothing
        // to tell the user; the next tick tries again.
    }
}

QCoro::Task<void> Session::checkSecurity() {
    QPointer<Session> self(this);
    const bj::object users = co_await m_client->api(request("users"));
    if (!self || m_disposed)
        co_return;
    raiseAlert(QStringLiteral("open-admin"), replies::hasOpenAdmin(users), [] {
        return ActivityItem::make(
            QStringLiteral("info"), QStringLiteral("The \"vesk\" administrator has no password"),
            QStringLiteral("Fine on your own computer. Before sharing the server, set one in the "
                           "Users screen."));
    });

    // Lines starting with "[" count as attempts, and the newest one shown is the last line.
    const ExecResult audit = co_await m_client->exec(QStringLiteral("audit failed-logins"));
    if (!self || m_disposed)
        co_return;
    QStringList attempts;
    for (const ExecLine &line : audit.lines)
        if (line.text.startsWith(u'['))
            attempts << line.text;
    const int n = int(attempts.size());
    // For example, a previous count of 3 and a new count of 5 records "2 failed login attempt(s)";
    // a lower count just becomes the new baseline.
    const std::optional<int> previous = std::exchange(m_failedLogins, n);
    // The first count of a session is only the baseline.
    if (previous && n > *previous) {
        record(ActivityItem::make(QStringLiteral("danger"),
                                  QStringLiteral("%1 failed login attempt(s)").arg(n - *previous),
                                  attempts.last()));
    }
}

// Records each alert once per episode: while its key is held, repeats are ignored, and once the
// condition clears, the key is dropped so the next rise records again. make is only called when
// something is recorded.
void Session::raiseAlert(const QString &key, bool active,
                         const std::function<ActivityItem()> &make) {
    if (!active) {
        m_activeAlerts.remove(key);
        return;
    }
    if (m_activeAlerts.contains(key))
        return;
    m_activeAlerts.insert(key);
    record(make());
}

// Every notification is recorded at once, but the revision bump is debounced: each one restarts
// the single-shot timer, so a burst gives one touch after touchDebounce of quiet.
void Session::onEvent(const QString &text) {
    if (m_disposed)
        return;
    m_lastEvent = text;
    record(ActivityItem::make(changeKind, text, m_workspace));
    if (!m_touchTimer) {
        m_touchTimer = new QTimer(this);
        m_touchTimer->setSingleShot(true);
        m_touchTimer->setInterval(m_timings.touchDebounce);
        connect(m_touchTimer, &QTimer::timeout, this, &Session::touch);
    }
    m_touchTimer->start();
}

void Session::touch() {
    if (m_disposed)
        return;
    ++m_revision;
    notify();
}

// Only alert items raise the unread count.
void Session::record(ActivityItem item) {
    if (m_disposed)
        return;
    const bool alert = item.isAlert();
    m_activity->prepend(std::move(item));
    if (alert)
        ++m_unreadAlerts;
    notify();
}

void Session::markActivityRead() {
    if (m_disposed || m_unreadAlerts == 0)
        return;
    m_unreadAlerts = 0;
    notify();
}

void Session::clearActivity() {
    if (m_disposed)
        return;
    m_activity->clear();
    m_unreadAlerts = 0;
    notify();
}

// Running it more than once has no further effect. The timers are only stopped; they stay children
// of the session.
void Session::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_touchTimer)
        m_touchTimer->stop();
    if (m_healthTimer)
        m_healthTimer->stop();
    QObject::disconnect(m_subscription);
}

void Session::notify() {
    if (!m_disposed)
        emit changed();
}

QString Session::address() const {
    return serverLabel(m_host, m_port);
}

bool Session::isAdmin() const {
    return m_role == QLatin1String("admin");
}

// For example, "2.0" and "10.1" count as v2, while "1.9", "000" and "v2" do not. "002" is reduced
// to "2" and counts; the zero-skipping loop always keeps one digit, so digits[0] exists.
bool Session::isV2() const {
    // Only the major number counts; anything but plain digits before the
    // first "." is no version at all. Leading zeros are dropped rather than
    // parsed, so no number is too long to judge.
    const QString major = m_version.section(u'.', 0, 0);
    if (major.isEmpty())
        return false;
    for (QChar c : major)
        if (c < u'0' || c > u'9')
            return false;
    qsizetype start = 0;
    while (start < major.size() - 1 && major[start] == u'0')
        ++start;
    const QStringView digits = QStringView(major).sliced(start);
    return digits.size() > 1 || digits[0] > u'1';
}

// The "u_" plus user workspace only counts as one's own before version 2.
bool Session::inOwnWorkspace() const {
    return !isV2() && m_workspace == QStringLiteral("u_") + m_user;
}

// The server's explicit flag wins; without it, admins may compact, viewers may not, and others may
// only in their own workspace.
bool Session::canCompact() const {
    if (!inWorkspace())
        return false;
    if (m_compactAllowed)
        return *m_compactAllowed;
    if (isAdmin())
        return true;
    if (m_role == QLatin1String("viewer"))
        return false;
    return inOwnWorkspace();
}

bool Session::healthTimerActive() const {
    return m_healthTimer && m_healthTimer->isActive();
}

} // namespace vesk
