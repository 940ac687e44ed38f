/*
 * Holds the inputs the query views share and tells QML when they change. Each setter goes through
 * setInput, which stores the text and emits inputsChanged only on a real change. A count of runs
 * keeps running true while runs overlap. Subclasses react to the session through
 * followedSessionMoved.
 */
#include "screens/query/query_form_state.h"

#include "screens/query/filter_rules.h"
#include "screens/session_follow.h"

namespace vesk {

QueryFormState::QueryFormState(QString keyPattern, QString field, QString limitText,
                               QObject *parent)
    : QObject(parent), m_keyPattern(std::move(keyPattern)), m_field(std::move(field)),
      m_limitText(std::move(limitText)) {}

QueryFormState::~QueryFormState() = default;

void QueryFormState::setSession(Session *session) {
    const auto moved = [this] { followedSessionMoved(); };
    // When followSession returns true, followedSessionMoved runs at once, as it does later through
    // the moved callback.
    if (followSession(m_session, session, this, moved))
        followedSessionMoved();
}

void QueryFormState::setInput(QString &slot, const QString &text) {
    if (slot == text)
        return;
    slot = text;
    emit inputsChanged();
}

void QueryFormState::setKeyPattern(const QString &text) {
    setInput(m_keyPattern, text);
}
void QueryFormState::setField(const QString &text) {
    setInput(m_field, text);
}
void QueryFormState::setLimitText(const QString &text) {
    setInput(m_limitText, text);
}

QString QueryFormState::target() const {
    return query::targetOf(m_keyPattern, m_field);
}

void QueryFormState::setError(const QString &error) {
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void QueryFormState::changeRuns(int delta) {
    const bool was = running();
    // Example: two runs started give m_runs 2. When the first ends, m_runs drops to 1 and running
    // stays true, so no signal is sent.
    m_runs += delta;
    if (running() != was)
        emit runningChanged();
}

} // namespace vesk
