/*
 * Keeps the home shell's navigation in step with the session: the destinations the role allows,
 * the page on view, which screens are built, the unread badge and the read-only notice. rebuild
 * runs on construction and on every session change. It recomputes the destinations, falls back to
 * startPage when the page is no longer allowed, and refreshes the slots and the notice. go changes
 * the page and records it as opened. Both end in scheduleMarkRead, which clears the unread alerts
 * once a frame showing the activity page has been swapped.
 */
#include "screens/shell/home_shell_state.h"
#include "screens/session_follow.h"

#include "widgets/view_context.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace vesk {

namespace {

const QString activityId = QStringLiteral("activity");

const QString noWorkspacePage = QStringLiteral("shell/NoWorkspacePage.qml");

} // namespace

const QList<Destination> &allDestinations() {
    // id, label, icon, activeIcon, adminOnly, needsWorkspace, screen
    static const QList<Destination> all = {
        {QStringLiteral("data"), QStringLiteral("Data"), QStringLiteral("storage"),
         QStringLiteral("storage"), false, true, QStringLiteral("browser/BrowserScreen.qml")},
        {QStringLiteral("query"), QStringLiteral("Query"), QStringLiteral("manage_search"),
         QStringLiteral("manage_search"), false, true, QStringLiteral("query/QueryScreen.qml")},
        {QStringLiteral("console"), QStringLiteral("Console"), QStringLiteral("terminal"),
         QStringLiteral("terminal"), false, false, QStringLiteral("console/ConsoleScreen.qml")},
        {QStringLiteral("activity"), QStringLiteral("Activity"),
         QStringLiteral("notifications_none"), QStringLiteral("notifications"), false, false,
         QStringLiteral("activity/ActivityScreen.qml")},
        {QStringLiteral("users"), QStringLiteral("Users"), QStringLiteral("people_outline"),
         QStringLiteral("people"), true, false, QStringLiteral("users/UsersScreen.qml")},
        {QStringLiteral("server"), QStringLiteral("Server"), QStringLiteral("monitor_heart"),
         QStringLiteral("monitor_heart"), false, true, QStringLiteral("server/ServerScreen.qml")},
    };
    // A function-local static, built on the first call; every caller gets the same list.
    return all;
}

QList<Destination> destinationsFor(const QString &role) {
    // Any other role, including the "viewer" that rebuild uses without a session, hides the
    // admin-only Users destination.
    const bool admin = role == QLatin1String("admin");
    QList<Destination> shown;
    for (const Destination &d : allDestinations()) {
        if (!d.adminOnly || admin)
            shown.append(d);
    }
    return shown;
}

QString badgeText(int count) {
    if (count <= 0)
        return {};
    // 7 gives "7", 99 gives "99", 100 gives "99+", and 0 or a negative count gives "".
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

QString screenOf(const QString &id, bool inWorkspace) {
    const QList<Destination> &all = allDestinations();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Destination &d) { return d.id == id; });
    // An id the table does not hold (a stale saved page) shows the first
    // destination, as the navigation does.
    const Destination &d = found != all.end() ? *found : all.first();
    // "data" outside a workspace gives the no-workspace page, while "console" shows its own screen
    // either way.
    return d.needsWorkspace && !inWorkspace ? noWorkspacePage : d.screen;
}

QString readOnlyNotice(bool canWrite, bool inWorkspace, bool replica) {
    // A writable account, or a session outside any workspace, gets no notice.
    if (canWrite || !inWorkspace)
        return {};
    return replica ? QStringLiteral("This server is a replica: it is read-only.")
                   : QStringLiteral("You have read-only access here.");
}

HomeShellState::HomeShellState(QObject *parent)
    : QObject(parent), m_destinationList(new DestinationList(this)),
      m_slots(new ScreenSlotList(this)) {
    // Fills the destinations and slots before any session is set, using the viewer role.
    rebuild();
}

void HomeShellState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &HomeShellState::rebuild))
        return;
    emit sessionChanged();
    rebuild();
}

void HomeShellState::go(const QString &id) {
    if (id == m_page)
        return;
    // Only ids among the current destinations are taken; "users" for a non-admin is ignored.
    const bool known = std::any_of(m_destinations.begin(), m_destinations.end(),
                                   [&](const Destination &d) { return d.id == id; });
    if (!known)
        return;
    m_page = id;
    // m_opened only grows, so a screen opened once stays built for as long as its destination is
    // shown.
    if (!m_opened.contains(id))
        m_opened.append(id);
    updateSlots();
    emit pageChanged();
    emit faded();
    scheduleMarkRead();
}

void HomeShellState::rebuild() {
    const QString role = m_session ? m_session->role() : QStringLiteral("viewer");
    m_destinations = destinationsFor(role);
    const QString badge = badgeText(m_session ? m_session->unreadAlerts() : 0);
    QList<NavigationEntry> entries;
    entries.reserve(m_destinations.size());
    for (const Destination &d : m_destinations)
        entries.append({d, d.id == activityId ? badge : QString()});
    m_destinationList->setRows(std::move(entries));
    // The role changed while its only destination was on view.
    const bool pageShown = std::any_of(m_destinations.begin(), m_destinations.end(),
                                       [&](const Destination &d) { return d.id == m_page; });
    if (!pageShown) {
        // startPage is never admin-only and is in m_opened from construction, so its slot is
        // already built.
        m_page = startPage;
        emit pageChanged();
    }
    updateSlots();

    const bool inWorkspace = m_session && m_session->inWorkspace();
    const QString notice =
        m_session ? readOnlyNotice(m_session->canWrite(), inWorkspace, m_session->replica())
                  : QString();
    if (notice != m_notice) {
        m_notice = notice;
        emit noticeChanged();
    }
    scheduleMarkRead();
}

void HomeShellState::updateSlots() {
    const bool inWorkspace = m_session && m_session->inWorkspace();
    const auto shown = [this](const QString &id) {
        return std::any_of(m_destinations.begin(), m_destinations.end(),
                           [&](const Destination &d) { return d.id == id; });
    };
    QList<ScreenSlot> rows;
    for (const Destination &d : allDestinations())
        rows.append({d.id, screenOf(d.id, inWorkspace), m_opened.contains(d.id) && shown(d.id)});
    m_slots->setRows(std::move(rows));
}

QStringList HomeShellState::built() const {
    QStringList ids;
    for (const ScreenSlot &slot : m_slots->rows()) {
        if (slot.built)
            ids.append(slot.destination);
    }
    return ids;
}

void HomeShellState::scheduleMarkRead() {
    // One mark pending at a time; nothing is scheduled off the activity page or with no unread
    // alerts.
    if (m_markScheduled || m_page != activityId || !m_session || m_session->unreadAlerts() == 0)
        return;
    m_markScheduled = true;
    QQuickWindow *window = windowOf(this);
    if (!window) {
        // With no window yet, a zero-length timer runs the mark on a later pass of the event loop.
        QTimer::singleShot(0, this, &HomeShellState::markReadNow);
        return;
    }
    // The frame is drawn on the render thread; the reset runs back here once
    // it has been shown.
    connect(window, &QQuickWindow::frameSwapped, this, &HomeShellState::markReadNow,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Asks for a frame so frameSwapped comes even when nothing else redraws; the single-shot
    // connection then drops itself after the first delivery.
    window->update();
}

void HomeShellState::markReadNow() {
    // Cleared first so a later change can schedule the next mark.
    m_markScheduled = false;
    // The user may have moved on before the frame came.
    if (m_page == activityId && m_session)
        m_session->markActivityRead();
}

} // namespace vesk
