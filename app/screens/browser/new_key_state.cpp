/*
 * Holds what the "New key" dialog has typed and creates the key with one request. The setters emit
 * changed only on a real change. chooseKind resets the value text to the new kind's starting
 * value. createTask checks the name and value locally before anything is sent, and holds
 * m_creating while the request is out. It then either keeps the failure as the error or emits
 * created.
 */
#include "screens/browser/new_key_state.h"

#include "protocol/commands.h"
#include "protocol/vesk_exception.h"
#include "screens/browser/key_requests.h"
#include "screens/browser/typed_value.h"

namespace vesk {

namespace bj = json::bj;

NewKeyState::NewKeyState(QObject *parent) : QObject(parent), m_value(new ValueText(this)) {}

void NewKeyState::setSession(Session *session) {
    if (m_session == session)
        return;
    m_session = session;
    emit changed();
}

QStringList NewKeyState::kinds() const {
    // Without a session, the seven kinds of a version 1 server are offered.
    return m_session ? veskTypesOf(*m_session) : veskTypesOf(false);
}

void NewKeyState::setName(const QString &name) {
    if (m_name == name)
        return;
    m_name = name;
    emit changed();
}

void NewKeyState::setValueText(const QString &text) {
    m_value->setText(text);
}

void NewKeyState::setExpiryText(const QString &text) {
    if (m_expiryText == text)
        return;
    m_expiryText = text;
    emit changed();
}

void NewKeyState::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit changed();
}

void NewKeyState::chooseKind(const QString &kind) {
    // The kind cannot change while a creation is out.
    if (m_creating)
        return;
    m_kind = kind;
    m_error.reset();
    if (kind == u"boolean")
        setValueText(QStringLiteral("true"));
    else if (kind == u"array")
        setValueText(QStringLiteral("[]"));
    else if (kind == u"object")
        setValueText(QStringLiteral("{}"));
    else
        setValueText({});
    emit changed();
}

QCoro::Task<std::optional<QString>> NewKeyState::createTask() {
    // A second call while one is out returns nothing and leaves the error as it is.
    if (m_creating)
        co_return std::nullopt;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        setError(QStringLiteral("Give the key a name."));
        co_return std::nullopt;
    }
    bj::value value;
    try {
        // The value is converted before anything is sent; a ValueFormatError message is shown as
        // it stands.
        value = textToValue(m_kind, m_value->text());
    } catch (const ValueFormatError &e) {
        setError(e.message());
        co_return std::nullopt;
    }
    QPointer<NewKeyState> self(this);
    const QPointer<Session> session = m_session;
    // Set only after local checks pass, so a local refusal never shows creating.
    m_creating = true;
    m_error.reset();
    emit changed();
    std::optional<QString> failure;
    try {
        if (!session)
            throw notConnected();
        bj::object request =
            keys::create(name, m_kind, std::move(value), keys::secondsOf(m_expiryText));
        co_await session->client()->api(std::move(request));
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    }
    // If the dialog's state was destroyed during the request, nothing is touched and nothing is
    // returned.
    if (!self)
        co_return std::nullopt;
    self->m_creating = false;
    if (failure) {
        // Assigned directly instead of through setError, so one changed signal covers both
        // creating and the error.
        self->m_error = failure;
        emit self->changed();
        co_return std::nullopt;
    }
    emit self->changed();
    // Carries the trimmed name the key was created under.
    emit self->created(name);
    co_return name;
}

} // namespace vesk
