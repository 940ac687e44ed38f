/*
 * Feeds the status bar from a followed Session. setSession computes the encryption indicator once,
 * because host, tls and fingerprint stay fixed for a session. lastEvent and server read the
 * session afresh on every property read. All of these are reported through the single changed
 * signal.
 */
#include "screens/shell/status_bar_state.h"
#include "screens/session_follow.h"

#include "protocol/addresses.h"

namespace vesk {

EncryptionIndicator encryptionIndicator(bool tls, const QString &host, const QString &fingerprint) {
    // TLS is tested before the host, so even a local connection shows "Encrypted". An empty
    // fingerprint appears in the tip as "-".
    if (tls) {
        const QString shown = fingerprint.isEmpty() ? QStringLiteral("-") : fingerprint;
        return {true, QStringLiteral("Encrypted"), QStringLiteral("lock"), Tone::Success,
                QStringLiteral("Certificate SHA-256: %1").arg(shown)};
    }
    // A plain connection to the local host returns the default indicator, whose shown is false, so
    // the bar draws nothing.
    if (isLocalHost(host))
        return {};
    return {true, QStringLiteral("Not encrypted"), QStringLiteral("lock_open"), Tone::Warning,
            QStringLiteral("The connection is not encrypted")};
}

QString serverLine(const QString &banner, const QString &address) {
    return banner + QStringLiteral("  \u00B7  ") + address;
}

StatusBarState::StatusBarState(QObject *parent) : QObject(parent) {}

void StatusBarState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &StatusBarState::changed))
        return;
    // Host, tls and fingerprint are fixed for the life of a session.
    m_encryption = m_session ? encryptionIndicator(m_session->tls(), m_session->host(),
                                                   m_session->fingerprintText())
                             : EncryptionIndicator{};
    emit changed();
}

QString StatusBarState::lastEvent() const {
    if (!m_session)
        return {};
    QString text = m_session->lastEventText();
    // CRLF is replaced first, so a Windows line break becomes one space rather than two; lone LF
    // and CR follow. Example: "a\r\nb\nc" becomes "a b c".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString StatusBarState::server() const {
    return m_session ? serverLine(m_session->banner(), m_session->address()) : QString();
}

} // namespace vesk
