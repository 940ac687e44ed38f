/*
 * Drives the server screen. A timer runs reload while there is a session, and load fetches
 * "stats". store turns the answer into tiles, disk figures and a growing list of samples.
 * Per-minute change counts are rebuilt from the session's activity. Maintenance commands go
 * through maintain, which marks the screen busy, runs the command, reloads the figures and reports
 * the outcome. switchAuth turns authentication on or off after its own checks. After each await
 * the coroutines stop if this object is gone.
 */
#include "screens/server/server_screen_state.h"

#include "protocol/commands.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "screens/server/maintenance_rules.h"
#include "state/session_replies.h"
#include "widgets/charts_scales.h"
#include "widgets/dialog_host.h"
#include "widgets/formatting.h"
#include "widgets/message_host.h"

#include <QPointer>

namespace vesk {

namespace bj = json::bj;

ServerScreenState::ServerScreenState(QObject *parent)
    : SessionScreenState(Follow::Revision, parent), m_overview(new StatTileList(this)),
      m_details(new StatTileList(this)) {
    // refreshMs sets the starting period; setRefreshInterval can change it later.
    m_timer.setInterval(refreshMs);
    connect(&m_timer, &QTimer::timeout, this, &ServerScreenState::reload);
    // Told before the new session's first notification.
    connect(this, &SessionScreenState::sessionChanged, this, &ServerScreenState::forgetFigures);
}

ServerScreenState::~ServerScreenState() = default;

void ServerScreenState::setRefreshInterval(int ms) {
    m_timer.setInterval(ms);
}

// Drops the previous session's stats and history so that no figures of one server show under
// another. Until new stats arrive, the subtitle falls back to the address.
void ServerScreenState::forgetFigures() {
    m_stats.reset();
    m_history = {};
    emit statsChanged();
}

void ServerScreenState::sessionNotified() {
    // The base handler runs first. Then the timer follows the session: it starts when a session
    // appears and stops when there is none.
    SessionScreenState::sessionNotified();
    if (session() && !m_timer.isActive())
        m_timer.start();
    else if (!session())
        m_timer.stop();
    // Change counts and access flags depend on the session, so they are refreshed on each
    // notification.
    rebuildChanges();
    emit accessChanged();
}

// Returns quietly without a session. A failed call is rethrown as a cleaned VeskException for the
// caller to show.
QCoro::Task<void> ServerScreenState::load() {
    QPointer<ServerScreenState> self(this);
    QPointer<Session> session = this->session();
    if (!session)
        co_return;
    bj::object request{{"op", "stats"}};
    bj::object answer;
    std::optional<QString> failure;
    try {
        answer = co_await session->client()->api(std::move(request));
    } catch (const VeskException &e) {
        failure = e.message();
    }
    // If the screen was destroyed while waiting, nothing is stored and no failure is thrown.
    if (!self)
        co_return;
    if (failure)
        throw VeskException(cleanError(*failure));
    store(answer);
}

void ServerScreenState::store(const bj::object &answer) {
    // Read first: an answer that cannot be read changes nothing.
    ServerStats stats = ServerStats::read(answer);
    m_stats = std::move(stats);
    // Each stored answer appends one sample, and the overview tiles are built from the whole
    // history.
    m_history.append(StatsSample::read(answer));
    m_overview->setRows(overviewTiles(*m_stats, m_history));
    m_details->setRows(detailTiles(*m_stats));
    m_disk = diskUsage(*m_stats);
    emit statsChanged();
    rebuildChanges();
}

void ServerScreenState::rebuildChanges() {
    // Without a session, every bucket of the changeWindowMinutes window is zero instead of holding
    // stale counts.
    QList<int> counts =
        session() ? charts::changeBuckets(session()->activity(), QDateTime::currentDateTime())
                  : QList<int>(charts::changeWindowMinutes, 0);
    // An unchanged window emits nothing.
    if (counts == m_changeCounts)
        return;
    m_changeCounts = std::move(counts);
    emit changesChanged();
}

QString ServerScreenState::subtitle() const {
    if (!session())
        return {};
    // Before the first stats the subtitle is the address alone; with stats it adds the banner and
    // the uptime.
    if (!m_stats)
        return session()->address();
    return QStringLiteral("%1 on %2  \u00b7  up %3")
        .arg(session()->banner(), session()->address(), formatDuration(m_stats->uptimeSeconds));
}

QString ServerScreenState::diskLiveText() const {
    return humanSize(m_disk.live);
}
QString ServerScreenState::diskReclaimableText() const {
    return humanSize(m_disk.reclaimable);
}
QString ServerScreenState::diskFileText() const {
    return humanSize(m_disk.fileSize);
}

QString ServerScreenState::changesSubtitle() const {
    return QStringLiteral("Keys created, updated or deleted per minute in \"%1\"")
        .arg(session() ? session()->workspace() : QString());
}

QString ServerScreenState::clientsText() const {
    // Before any stats the count reads 0.
    return QStringLiteral("%1 client(s) connected").arg(m_stats ? m_stats->clients : 0);
}

QString ServerScreenState::changesSummary() const {
    return charts::changesSummary(m_changeCounts);
}

QString ServerScreenState::maintenanceText() const {
    return QStringLiteral("Applies to the workspace \"%1\". The database stays "
                          "available while "
                          "these run.")
        .arg(session() ? session()->workspace() : QString());
}

bool ServerScreenState::compactEnabled() const {
    // Busy disables every maintenance action, so one operation runs at a time. Compaction rights
    // come from the session, and compression rights come from MaintenanceAccess.
    return !busy() && session() && session()->canCompact();
}

QString ServerScreenState::compactTip() const {
    // MaintenanceAccess is rebuilt from the session on each call, so the tips follow the session's
    // current rights.
    return session() ? MaintenanceAccess::of(*session()).compactTip() : QString();
}

bool ServerScreenState::compressEnabled() const {
    return !busy() && session() && MaintenanceAccess::of(*session()).mayCompress();
}

QString ServerScreenState::compressTip() const {
    return session() ? MaintenanceAccess::of(*session()).compressTip() : QString();
}

QString ServerScreenState::compressionLabel() const {
    return QStringLiteral("Compression: %1").arg(m_stats ? m_stats->compression : QString());
}

namespace {

struct CompressionChoice {
    const char *algorithm;
    const char *text;
};

// The algorithm names are sent by compress and also form the menu item names. For example, lz4
// gives the item name compress_lz4.
constexpr CompressionChoice compressionMenu[] = {
    {"lz4", "LZ4  -  fast, good ratio"},
    {"zlib", "Zlib  -  smaller, slower"},
    {"none", "None"},
};

} // namespace

QVariantList ServerScreenState::compressionChoices() const {
    QVariantList entries;
    for (const CompressionChoice &choice : compressionMenu)
        entries.append(QVariantMap{{"kind", QStringLiteral("item")},
                                   {"name", QStringLiteral("compress_%1").arg(choice.algorithm)},
                                   {"label", QString::fromLatin1(choice.text)},
                                   {"value", QString::fromLatin1(choice.algorithm)}});
    return entries;
}

void ServerScreenState::compact() {
    startDetached(maintain(QStringLiteral("Compaction"), QStringLiteral("compact")));
}

void ServerScreenState::checkIntegrity() {
    // Only the integrity check passes showOutput, so only its result opens the output pane.
    startDetached(maintain(QStringLiteral("Integrity check"), QStringLiteral("check"), true));
}

void ServerScreenState::compress(const QString &algorithm) {
    // Only the menu's own choices are ever sent.
    for (const CompressionChoice &choice : compressionMenu) {
        // An algorithm that is not in the menu is ignored without a message.
        if (algorithm == QLatin1String(choice.algorithm)) {
            startDetached(
                maintain(QStringLiteral("Compression"), QStringLiteral("compress ") + algorithm));
            return;
        }
    }
}

void ServerScreenState::closeOutput() {
    // Closing a pane that is already closed emits nothing.
    if (!m_outputShown)
        return;
    m_outputShown = false;
    emit outputChanged();
}

// Reloads the figures after a command. A reload error is shown, and a successful reload clears any
// earlier error.
QCoro::Task<void> ServerScreenState::loadAfterMaintenance() {
    QPointer<ServerScreenState> self(this);
    std::optional<QString> failure;
    try {
        co_await load();
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (self)
        setError(failure.value_or(QString()));
}

QCoro::Task<void> ServerScreenState::maintain(QString label, QString command, bool showOutput) {
    QPointer<ServerScreenState> self(this);
    QPointer<Session> session = this->session();
    // A second command while one runs is dropped, because busy is set before the first await.
    if (!session || busy())
        co_return;
    setBusy(label);
    ExecResult result;
    std::optional<QString> failure;
    try {
        result = co_await session->run(command);
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (!self)
        co_return;
    if (failure) {
        // After a failed command the figures are not reloaded. Busy is cleared so the actions come
        // back.
        report(cleanError(*failure), true);
        setBusy(std::nullopt);
        co_return;
    }
    // Busy stays set through the reload, so the actions stay off until the new figures are in.
    co_await loadAfterMaintenance();
    if (!self)
        co_return;
    setBusy(std::nullopt);
    // The check shows all its output lines in the pane. Other commands report only the first line,
    // or the label plus " done." when there is none, as in "Compaction done."
    if (showOutput) {
        QStringList lines;
        for (const ExecLine &line : result.lines)
            lines << line.text;
        m_outputTitle = label;
        m_outputText = lines.join(QLatin1Char('\n'));
        m_outputShown = true;
        emit outputChanged();
    } else {
        report(result.lines.isEmpty() ? label + QStringLiteral(" done.")
                                      : result.lines.first().text,
               false);
    }
}

void ServerScreenState::setAuth(bool on) {
    startDetached(switchAuth(on));
}

QCoro::Task<void> ServerScreenState::switchAuth(bool on) {
    QPointer<ServerScreenState> self(this);
    QPointer<Session> session = this->session();
    if (!session)
        co_return;
    std::optional<QString> failure;
    if (on) {
        // Turning authentication on is refused while the users reply shows an administrator
        // without a password. In that case the config command is never sent.
        bool open = false;
        bj::object request{{"op", "users"}};
        try {
            const bj::object users = co_await session->client()->api(std::move(request));
            open = replies::hasOpenAdmin(users);
        } catch (const VeskException &e) {
            failure = e.message();
        }
        if (!self)
            co_return;
        if (failure) {
            report(cleanError(*failure), true);
            co_return;
        }
        if (open) {
            report(QStringLiteral("Give the \"vesk\" account a password first (Users screen)."),
                   true);
            co_return;
        }
    } else {
        // Turning it off asks first. A refusal, or a screen destroyed during the dialog, ends here
        // without sending anything.
        const bool yes =
            co_await confirm(QPointer<QObject>(this), QStringLiteral("Turn off"),
                             QStringLiteral("Anyone who can reach this server from its own machine "
                                            "will connect "
                                            "as an administrator, without a password."),
                             QStringLiteral("Turn authentication off?"));
        if (!yes || !self)
            co_return;
    }
    // The session may have gone during the users call or the dialog.
    if (!session)
        co_return;
    const QString command = QStringLiteral("config set auth_required ") +
                            (on ? QStringLiteral("true") : QStringLiteral("false"));
    try {
        co_await session->run(command);
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (!self)
        co_return;
    if (failure) {
        report(cleanError(*failure), true);
        co_return;
    }
    // Success is reported before the session reloads, so a later reload error appears as a second
    // message.
    report(on ? QStringLiteral("Authentication is now required.")
              : QStringLiteral("Authentication is off."),
           false);
    if (!session)
        co_return;
    // The session is loaded again after the setting changes. authRequired and the texts built on
    // it read their state from the session.
    try {
        co_await session->load();
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (self && failure)
        report(cleanError(*failure), true);
}

bool ServerScreenState::showsAuth() const {
    return session() && session()->isAdmin();
}

bool ServerScreenState::authRequired() const {
    return session() && session()->authRequired();
}

QString ServerScreenState::authText() const {
    return authRequired()
               ? QStringLiteral("Every connection must present a user name and a password.")
               : QStringLiteral("Off: connections from the server machine are "
                                "administrators "
                                "without a password. Remote connections always need one.");
}

QString ServerScreenState::authIcon() const {
    return authRequired() ? QStringLiteral("shield") : QStringLiteral("gpp_maybe");
}

Tone ServerScreenState::authTone() const {
    return authRequired() ? Tone::Success : Tone::Warning;
}

void ServerScreenState::setBusy(std::optional<QString> label) {
    // Busy also decides the enabled state of the maintenance actions, so accessChanged goes out
    // with busyChanged.
    if (m_busy == label)
        return;
    m_busy = std::move(label);
    emit busyChanged();
    emit accessChanged();
}

void ServerScreenState::report(const QString &text, bool error) {
    // The message is shown through the message host and also emitted through reported.
    showMessage(this, text, error);
    emit reported(text, error);
}

} // namespace vesk
