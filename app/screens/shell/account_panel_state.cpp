/*
 * Builds the account panel's "Servers" menu from the remembered connections and acts on the line
 * chosen. refresh turns the session's host, port and user into ServerEntry rows, then into
 * MenuEntry lines for the view. choose reads m_entries at the index the view gives, so it relies
 * on the lines and the entries coming from the same refresh. Disconnect goes to the app root. A
 * server starts switchTo without waiting: it may ask for a password through a prompt sent out by
 * prompted(), then hands a connect request to the app under guarded.
 */
#include "screens/shell/account_panel_state.h"
#include "screens/session_follow.h"

#include "protocol/addresses.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "screens/connect/trusting_request.h"
#include "state/tone.h"
#include "widgets/guarded.h"
#include "widgets/view_context.h"

namespace vesk {

namespace {

// A menu line as the view draws it.
MenuEntry lineOf(const ServerEntry &e) {
    MenuEntry line;
    if (e.kind == ServerEntry::Divider) {
        line.kind = MenuEntry::Divider;
        return line;
    }
    const bool server = e.kind == ServerEntry::Server;
    // The name tells lines apart: "server_" plus the label for a server, "disconnect" for the last
    // line.
    line.name = server ? QStringLiteral("server_") + e.label : QStringLiteral("disconnect");
    line.label = e.label;
    line.icon = e.icon;
    line.iconTone = server ? Tone::Accent : Tone::Muted;
    line.mono = server;
    return line;
}

} // namespace

bool isConnectionInUse(const SavedConnection &connection, const QString &host, int port,
                       const QString &user) {
    // All three must match, so the same host and port under another user still counts as another
    // connection.
    return connection.host == host && connection.port == port && connection.user == user;
}

QList<ServerEntry> serverEntries(const QList<SavedConnection> &saved, const QString &host, int port,
                                 const QString &user) {
    QList<ServerEntry> entries;
    for (int i = 0; i < saved.size(); ++i) {
        const SavedConnection &c = saved.at(i);
        // The index i is stored even when an earlier connection is skipped: saved [A,B,C] with B
        // in use gives A with 0 and C with 2, so choose() reaches the right one.
        if (isConnectionInUse(c, host, port, user))
            continue;
        entries.append({ServerEntry::Server, c.label(),
                        isLocalHost(c.host) ? QStringLiteral("computer") : QStringLiteral("cloud"),
                        i});
    }
    // Counts the saved list, not the entries shown: two saved with one in use gives one server, a
    // divider, then Disconnect.
    if (saved.size() > 1)
        entries.append({ServerEntry::Divider, {}, {}, -1});
    entries.append(
        {ServerEntry::Disconnect, QStringLiteral("Disconnect"), QStringLiteral("logout"), -1});
    return entries;
}

QString avatarInitial(const QString &user) {
    if (user.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two code units; keep it whole.
    const qsizetype length = user.at(0).isHighSurrogate() && user.size() > 1 ? 2 : 1;
    return user.left(length).toUpper();
}

TextPrompt::Text passwordPrompt(const SavedConnection &connection) {
    TextPrompt::Text text;
    text.title = QStringLiteral("Connect to %1").arg(connection.host);
    text.message = QStringLiteral("Password of %1 on %2")
                       .arg(connection.user, serverLabel(connection.host, connection.port));
    text.confirmLabel = QStringLiteral("Connect");
    text.hint = QStringLiteral("Password");
    text.icon = QStringLiteral("key");
    text.secret = true;
    return text;
}

QCoro::Task<void> switchServer(QPointer<VeskStudioAppState> app, ConnectRequest request) {
    // The app root may be gone by the time this runs; that is reported as a VeskException instead
    // of a call through null.
    if (!app)
        throw VeskException(QStringLiteral("Disconnected."));
    co_await app->switchServer(std::move(request));
}

AccountPanelState::AccountPanelState(QObject *parent)
    : QObject(parent), m_saved(SavedConnections::load()), m_lines(new MenuEntryList(this)) {}

void AccountPanelState::setApp(VeskStudioAppState *app) {
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

void AccountPanelState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &AccountPanelState::changed))
        return;
    emit changed();
}

void AccountPanelState::refresh() {
    m_entries =
        m_session ? serverEntries(m_saved, m_session->host(), m_session->port(), m_session->user())
                  : QList<ServerEntry>{};
    QList<MenuEntry> lines;
    lines.reserve(m_entries.size());
    for (const ServerEntry &e : m_entries)
        lines.append(lineOf(e));
    m_lines->setRows(std::move(lines));
}

void AccountPanelState::choose(int index) {
    // An index from a stale or empty menu is ignored.
    if (index < 0 || index >= m_entries.size())
        return;
    const ServerEntry entry = m_entries.at(index);
    if (entry.kind == ServerEntry::Disconnect) {
        if (m_app)
            m_app->disconnectSession();
        return;
    }
    // The stored index is checked against m_saved again before it is read.
    if (entry.kind == ServerEntry::Server && entry.connection >= 0 &&
        entry.connection < m_saved.size())
        startDetached(switchTo(m_saved.at(entry.connection)));
}

QCoro::Task<std::optional<QString>> AccountPanelState::askPassword(SavedConnection connection) {
    QPointer<AccountPanelState> self(this);
    // The callback holds only a QPointer, so no prompt is announced from a panel deleted while the
    // dialog was pending.
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->prompted(prompt);
    };
    co_return co_await askText(this, passwordPrompt(connection), std::move(show));
}

QCoro::Task<bool> AccountPanelState::switchTo(SavedConnection connection) {
    QPointer<AccountPanelState> self(this);
    QString password;
    // Local hosts connect with an empty password; elsewhere a cancelled dialog ends the switch
    // with false, but an empty typed text is still used.
    if (!isLocalHost(connection.host)) {
        const std::optional<QString> typed = co_await askPassword(connection);
        if (!typed)
            co_return false;
        password = *typed;
    }
    // While the dialog was open the panel may have been deleted or taken off screen; then nothing
    // connects.
    if (!self || !isMounted(self.data()))
        co_return false;
    ConnectRequest request = trustingRequest(self.data(), connection.host, connection.port,
                                             connection.user, password, connection.tls);
    // The lambda holds its own copies of the app pointer and the request, so the work does not
    // depend on this panel's members.
    QPointer<VeskStudioAppState> app = m_app;
    // On success the root replaces this shell, and this panel with it.
    auto work = [app, request = std::move(request)] { return switchServer(app, request); };
    co_return co_await guarded(self.data(), std::move(work));
}

} // namespace vesk
