#include "screens/shell/no_workspace_state.h"
#include "screens/session_follow.h"

#include "protocol/detached.h"
#include "screens/shell/workspace_switcher_state.h"
#include "widgets/guarded.h"

#include <QVariantMap>

namespace vesk {

QString noWorkspaceMessage(qsizetype reachable) {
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

NoWorkspaceState::NoWorkspaceState(QObject *parent) : QObject(parent) {}

void NoWorkspaceState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &NoWorkspaceState::changed))
        return;
    emit changed();
}

QString NoWorkspaceState::message() const {
    return noWorkspaceMessage(m_session ? m_session->workspaces().size() : 0);
}

QVariantList NoWorkspaceState::buttons() const {
    QVariantList values;
    if (!m_session)
        return values;
    for (const WorkspaceInfo &w : m_session->workspaces()) {
        values.append(QVariantMap{{QStringLiteral("name"), w.name},
                                  {QStringLiteral("icon"), workspaceIcon(w.access)}});
    }
    return values;
}

void NoWorkspaceState::choose(const QString &name) {
    startDetached(chooseTask(name));
}

QCoro::Task<bool> NoWorkspaceState::chooseTask(QString name) {
    QPointer<Session> session = m_session;
    auto work = [session, name] { return switchSession(session, name); };
    co_return co_await guarded(this, std::move(work));
}

} // namespace vesk
