/*
 * Runs a screen's load() whenever the followed session's revision differs from the one last
 * loaded, and reports progress through loading and error. setSession moves the signal subscription
 * to the new session, forgets the loaded revision, clears the error and replays one notification.
 * reloadNow keeps at most one load running: a request that comes during a load only sets a flag,
 * and the running loop fetches again once it ends.
 */
#include "screens/session_screen_state.h"
#include "screens/session_follow.h"

#include "protocol/vesk_exception.h"

namespace vesk {

SessionScreenState::SessionScreenState(Follow follow, QObject *parent)
    : QObject(parent), m_follow(follow) {}

void SessionScreenState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &SessionScreenState::sessionNotified))
        return;
    // What was loaded belongs to the other session.
    m_loadedRevision = -1;
    setError({});
    emit sessionChanged();
    // With the loaded revision at -1, a Revision screen given a session loads at once.
    sessionNotified();
}

void SessionScreenState::sessionNotified() {
    if (m_follow == Follow::Revision && revisionMoved())
        reload();
}

QCoro::Task<void> SessionScreenState::load() {
    co_return;
}

bool SessionScreenState::revisionMoved() const {
    return m_session && m_session->revision() != m_loadedRevision;
}

void SessionScreenState::reload() {
    // Nothing waits for it: the outcome shows as `loading` and `error`.
    reloadNow();
}

QCoro::Task<void> SessionScreenState::reloadNow() {
    if (m_loading) {
        m_reloadAgain = true;
        co_return;
    }
    // The state can be deleted while load() is suspended; self then turns null and the loop
    // returns without touching members.
    QPointer<SessionScreenState> self(this);
    setLoading(true);
    do {
        m_reloadAgain = false;
        if (!m_session)
            break;
        // Recorded before the await, so a revision that moves during the load no longer matches
        // and makes a later notification reload.
        m_loadedRevision = m_session->revision();
        try {
            co_await load();
            if (!self)
                co_return;
            setError({});
        } catch (const VeskException &e) {
            if (!self)
                co_return;
            setError(e.message());
        }
    } while (m_reloadAgain);
    setLoading(false);
}

void SessionScreenState::setError(const QString &error) {
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void SessionScreenState::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

} // namespace vesk
