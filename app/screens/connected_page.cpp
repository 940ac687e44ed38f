/*
 * Turns the followed session into the texts, icon and colour of the connected page. setSession
 * passes the current and new session to followSession together with this object's changed signal.
 * Every getter reads the session live each time it is called, and without a session it returns an
 * empty string, the open-lock icon or the muted colour. One changed signal covers every property,
 * so any notification makes the view re-read all of them.
 */
#include "screens/connected_page.h"
#include "screens/session_follow.h"

#include "theme.h"

namespace vesk {

ConnectedPageState::ConnectedPageState(QObject *parent) : QObject(parent) {}

void ConnectedPageState::setSession(Session *session) {
    // When followSession returns false nothing has switched, and changed is not emitted.
    if (!followSession(m_session, session, this, &ConnectedPageState::changed))
        return;
    emit changed();
}

QString ConnectedPageState::title() const {
    return m_session ? QStringLiteral("Connected to %1").arg(m_session->address()) : QString();
}

QString ConnectedPageState::subtitle() const {
    if (!m_session)
        return {};
    // An empty user name gives "Signed in as an anonymous account with the role …".
    const QString who =
        m_session->user().isEmpty() ? QStringLiteral("an anonymous account") : m_session->user();
    return QStringLiteral("Signed in as %1 with the role %2.").arg(who, m_session->role());
}

QString ConnectedPageState::account() const {
    if (!m_session)
        return {};
    return m_session->user().isEmpty() ? QStringLiteral("(none)") : m_session->user();
}

QString ConnectedPageState::role() const {
    return m_session ? m_session->role() : QString();
}

QString ConnectedPageState::workspace() const {
    if (!m_session)
        return {};
    return m_session->inWorkspace() ? m_session->workspace() : QStringLiteral("No workspace");
}

QString ConnectedPageState::server() const {
    if (!m_session)
        return {};
    const QString version = m_session->version();
    // Without a version only the banner shows; with version 2 it reads "{banner} (version 2)".
    return version.isEmpty() ? m_session->banner()
                             : QStringLiteral("%1 (version %2)").arg(m_session->banner(), version);
}

QString ConnectedPageState::security() const {
    if (!m_session)
        return {};
    return m_session->tls() ? QStringLiteral("Encrypted (TLS)") : QStringLiteral("Not encrypted");
}

QString ConnectedPageState::securityIcon() const {
    return m_session && m_session->tls() ? QStringLiteral("lock") : QStringLiteral("lock_open");
}

} // namespace vesk

namespace vesk {

QColor ConnectedPageState::securityColor() const {
    // The success colour is used only while a session is set and uses TLS; otherwise the muted
    // text colour is used.
    return QColor::fromRgba(m_session && m_session->tls() ? palette::success : palette::textMuted);
}

} // namespace vesk
