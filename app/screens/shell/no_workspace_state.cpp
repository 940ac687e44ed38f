/*
 * Drives the page shown while the session is in no workspace. setSession follows a Session through
 * followSession and emits changed. Each changed emission also resets the button rows from the
 * session's workspace list, and message() counts that same list to pick its text. choose starts a
 * detached coroutine that moves the session into the named workspace through switchSession,
 * wrapped by guarded.
 */
#include "screens/shell/no_workspace_state.h"
#include "screens/session_follow.h"

#include "protocol/detached.h"
#include "screens/shell/workspace_switcher_state.h"
#include "widgets/guarded.h"

namespace vesk {

QString noWorkspaceMessage(qsizetype reachable) {
    // Zero reachable workspaces leaves nothing to pick, so the text points to an administrator
    // granting access instead of asking for a choice.
    if (reachable == 0)
        return QStringLiteral("This account cannot reach any workspace. An administrator gives "
                              "access in the Users screen (grant).");
    return QStringLiteral("Choose the workspace to work in. An administrator can make one the "
                          "default, so that this account lands in it.");
}

QString workspaceIcon(const QString &access) {
    return access == QLatin1String("read") ? QStringLiteral("visibility")
                                           : QStringLiteral("folder");
}

NoWorkspaceState::NoWorkspaceState(QObject *parent)
    : QObject(parent), m_buttons(new WorkspaceButtonList(this)) {
    // The buttons follow the session's workspaces; rows are kept by name, so
    // a reload that changes nothing rebuilds no button.
    connect(this, &NoWorkspaceState::changed, this, [this] {
        // This runs on every changed signal, including the one setSession emits itself. With no
        // session the rows become empty.
        m_buttons->setRows(m_session ? m_session->workspaces() : QList<WorkspaceInfo>{});
    });
}

void NoWorkspaceState::setSession(Session *session) {
    // When followSession returns false, this method emits nothing.
    if (!followSession(m_session, session, this, &NoWorkspaceState::changed))
        return;
    emit changed();
}

QString NoWorkspaceState::message() const {
    return noWorkspaceMessage(m_session ? m_session->workspaces().size() : 0);
}

void NoWorkspaceState::choose(const QString &name) {
    startDetached(chooseTask(name));
}

QCoro::Task<bool> NoWorkspaceState::chooseTask(QString name) {
    // The session is captured as a QPointer for the deferred work. switchSession throws a
    // "Disconnected." VeskException if that pointer is null when it runs.
    QPointer<Session> session = m_session;
    auto work = [session, name] { return switchSession(session, name); };
    co_return co_await guarded(this, std::move(work));
}

} // namespace vesk
