/*
 * Drives the connect form. Each setter or invokable changes its fields and then calls announce.
 * announce compares a snapshot of every value the view reads against the previous snapshot and
 * emits only the signals whose value moved. Derived advice, such as remote, the hints and the
 * encryption texts, is therefore notified without per-setter bookkeeping. submit starts
 * connectTask detached: the task validates the form, marks it busy and awaits a session. It then
 * hands the session to the app state or shows the failure. Saved connections are loaded at
 * construction and after each forget, into both m_saved and the list model.
 */
#include "screens/connect/connect_screen_state.h"

#include "protocol/addresses.h"
#include "protocol/commands.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "screens/connect/trusting_request.h"
#include "state/trusted_servers.h"

#include <utility>

namespace vesk {

// The snapshot is taken from the initial form, so later announcements emit only for values that
// actually moved away from it.
ConnectScreenState::ConnectScreenState(QObject *parent)
    : QObject(parent), m_savedList(new SavedConnectionList(this)) {
    loadSaved();
    m_shown = current();
}

// This is aggregate initialisation, so the values must stay in the same order as Shown's fields.
// Tones are stored as their int numbers.
ConnectScreenState::Shown ConnectScreenState::current() const {
    return {host(),
            port(),
            user(),
            password(),
            tls(),
            tlsTouched(),
            remember(),
            busy(),
            showPassword(),
            remote(),
            error(),
            hostError(),
            portError(),
            passwordError(),
            visibleNotice(),
            passwordHint(),
            passwordToggleTip(),
            hintText(),
            hintIcon(),
            hintToneNumber(),
            encryptionText(),
            encryptionIcon(),
            encryptionToneNumber()};
}

void ConnectScreenState::announce() {
    // std::exchange stores the new snapshot and returns the old one in a single step. One setter
    // can therefore emit many signals; for example, a host moving from local to remote also moves
    // remote, tls (if untouched), the hints and the encryption advice.
    const Shown before = std::exchange(m_shown, current());
    const Shown &now = m_shown;
    if (now.host != before.host)
        emit hostChanged();
    if (now.port != before.port)
        emit portChanged();
    if (now.user != before.user)
        emit userChanged();
    if (now.password != before.password)
        emit passwordChanged();
    if (now.tls != before.tls)
        emit tlsChanged();
    if (now.tlsTouched != before.tlsTouched)
        emit tlsTouchedChanged();
    if (now.remember != before.remember)
        emit rememberChanged();
    if (now.busy != before.busy)
        emit busyChanged();
    if (now.showPassword != before.showPassword)
        emit showPasswordChanged();
    if (now.remote != before.remote)
        emit remoteChanged();
    if (now.error != before.error)
        emit errorChanged();
    if (now.hostError != before.hostError)
        emit hostErrorChanged();
    if (now.portError != before.portError)
        emit portErrorChanged();
    if (now.passwordError != before.passwordError)
        emit passwordErrorChanged();
    if (now.notice != before.notice)
        emit noticeChanged();
    if (now.passwordHint != before.passwordHint)
        emit passwordHintChanged();
    if (now.passwordToggleTip != before.passwordToggleTip)
        emit passwordToggleTipChanged();
    if (now.hintText != before.hintText)
        emit hintTextChanged();
    if (now.hintIcon != before.hintIcon)
        emit hintIconChanged();
    if (now.hintTone != before.hintTone)
        emit hintToneChanged();
    if (now.encryptionText != before.encryptionText)
        emit encryptionTextChanged();
    if (now.encryptionIcon != before.encryptionIcon)
        emit encryptionIconChanged();
    if (now.encryptionTone != before.encryptionTone)
        emit encryptionToneChanged();
}

// Only the current app's noticeChanged is connected to announce, and the previous app's
// connections to this object are dropped first. The final announce is needed because visibleNotice
// depends on m_app.
void ConnectScreenState::setApp(VeskStudioAppState *app) {
    if (m_app == app)
        return;
    if (m_app)
        QObject::disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        QObject::connect(m_app, &VeskStudioAppState::noticeChanged, this,
                         &ConnectScreenState::announce);
    emit appChanged();
    announce();
}

// With tls untouched, m_tls becomes remote() for the new host, so the encryption switch turns on
// for a remote host and off for a local one.
void ConnectScreenState::setHost(const QString &host) {
    if (m_host == host)
        return;
    m_host = host;
    // The encryption choice follows the address until the user takes it in hand.
    if (!m_tlsTouched)
        m_tls = remote();
    announce();
}

void ConnectScreenState::setPort(const QString &port) {
    if (m_port == port)
        return;
    m_port = port;
    announce();
}

void ConnectScreenState::setUser(const QString &user) {
    if (m_user == user)
        return;
    m_user = user;
    announce();
}

void ConnectScreenState::setPassword(const QString &password) {
    if (m_password == password)
        return;
    m_password = password;
    announce();
}

// An empty or all-whitespace host is not remote, so the password is optional and encryption stays
// off by default.
bool ConnectScreenState::remote() const {
    const QString host = m_host.trimmed();
    return !host.isEmpty() && !isLocalHost(host);
}

// Any held error, and a missing app, hide the app's notice.
QString ConnectScreenState::visibleNotice() const {
    if (m_error || !m_app)
        return {};
    return m_app->notice();
}

// Examples: " 2911 " gives 2911, while "0", "70000", "" and "29a" all give none.
std::optional<int> ConnectScreenState::parsePort(const QString &text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

void ConnectScreenState::submit() {
    startDetached(connectTask());
}

// The busy check makes a second submit during an attempt a no-op. Every input is copied before the
// first co_await, so edits made while connecting do not change the attempt.
QCoro::Task<void> ConnectScreenState::connectTask() {
    if (m_busy)
        co_return;
    const QString host = m_host.trimmed();
    const std::optional<int> port = parsePort(m_port);
    const QString typedUser = m_user.trimmed();
    // An empty user name falls back to "vesk".
    const QString user = typedUser.isEmpty() ? QStringLiteral("vesk") : typedUser;
    const QString password = m_password;

    // All four messages are cleared first, so a corrected field loses its old text. The single
    // announce that follows shows every validation message at once.
    m_error.reset();
    m_hostError.reset();
    m_portError.reset();
    m_passwordError.reset();
    if (host.isEmpty())
        m_hostError = QStringLiteral("Enter the address of the server");
    if (!port)
        m_portError = QStringLiteral("1 - 65535");
    if (remote() && password.isEmpty())
        m_passwordError = QStringLiteral("Required for a remote server");
    if (m_hostError || m_portError || m_passwordError) {
        announce();
        co_return;
    }
    m_busy = true;
    announce();

    // The screen can be destroyed while the connection is awaited. After resuming, members are
    // touched only when self is still alive.
    QPointer<ConnectScreenState> self(this);
    const bool tls = m_tls;
    ConnectRequest request = trustingRequest(this, host, *port, user, password, tls);

    std::unique_ptr<Session> session;
    std::optional<QString> failure;
    try {
        // A VeskException's message passes through cleanError; any other std::exception is shown
        // as an unexpected error with its what() text.
        session = co_await VeskStudioAppState::connectToServer(std::move(request));
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    } catch (const std::exception &e) {
        failure = QStringLiteral("Unexpected error: %1").arg(QString::fromUtf8(e.what()));
    }

    if (session) {
        if (!self) {
            // Nobody is left to hand the session to: close it rather than leak
            // an open connection.
            session->client()->close();
            session->dispose();
            co_return;
        }
        // A connection is remembered only after it succeeds, and never with its password.
        if (m_remember)
            SavedConnections::remember({host, *port, user, tls});
        // busy is cleared and announced before attach, because attach replaces this screen and the
        // object must not be used afterwards.
        VeskStudioAppState *app = m_app;
        m_busy = false;
        announce();
        if (app) {
            // The root replaces this screen now; nothing here is touched after.
            app->attach(std::move(session));
        } else {
            session->client()->close();
            session->dispose();
        }
        co_return;
    }
    // Without the screen there is nowhere to show the failure.
    if (!self)
        co_return;
    m_error = failure;
    m_busy = false;
    announce();
}

// An index outside the saved list is ignored.
void ConnectScreenState::fill(int index) {
    if (index >= 0 && index < m_saved.size())
        fillFrom(m_saved.at(index));
}

// The password is cleared because a saved connection carries none. tlsTouched is set so that later
// host edits keep the saved encryption choice. The focus request is made last, once the form shows
// the filled values.
void ConnectScreenState::fillFrom(const SavedConnection &connection) {
    m_host = connection.host;
    m_port = QString::number(connection.port);
    m_user = connection.user;
    m_password.clear();
    m_error.reset();
    m_tls = connection.tls;
    m_tlsTouched = true;
    announce();
    emit passwordFocusRequested();
}

// An index outside the saved list is ignored.
void ConnectScreenState::forget(int index) {
    if (index >= 0 && index < m_saved.size())
        forgetConnection(m_saved.at(index));
}

// Reloading afterwards refreshes both m_saved and the chips from the store.
void ConnectScreenState::forgetConnection(const SavedConnection &connection) {
    SavedConnections::forget(connection);
    // A renewed certificate is met again as a new one, and asked about.
    TrustedServers::forget(connection.host, connection.port);
    loadSaved();
}

// The switch is ignored while an attempt runs, so the encryption choice cannot change under it.
// Marking it touched stops setHost from overriding it.
void ConnectScreenState::setTlsByUser(bool on) {
    if (m_busy)
        return;
    m_tls = on;
    m_tlsTouched = true;
    announce();
}

void ConnectScreenState::toggleRemember() {
    m_remember = !m_remember;
    announce();
}

void ConnectScreenState::toggleShowPassword() {
    m_showPassword = !m_showPassword;
    announce();
}

void ConnectScreenState::loadSaved() {
    m_saved = SavedConnections::load();
    m_savedList->setRows(m_saved);
    emit savedChanged();
}

QString ConnectScreenState::passwordHint() const {
    return remote() ? QStringLiteral("Required") : QStringLiteral("Leave empty if none");
}

QString ConnectScreenState::passwordToggleTip() const {
    return m_showPassword ? QStringLiteral("Hide password") : QStringLiteral("Show password");
}

QString ConnectScreenState::hintText() const {
    return remote() ? QStringLiteral("Remote server: a password is required to connect.")
                    : QStringLiteral(
                          "This computer: the password may be empty when authentication is off.");
}

QString ConnectScreenState::hintIcon() const {
    return remote() ? QStringLiteral("lock") : QStringLiteral("computer");
}

Tone ConnectScreenState::hintTone() const {
    return remote() ? Tone::Warning : Tone::Muted;
}

// With TLS on, the text is the same for any host; without TLS, only a remote host gets the
// warning.
QString ConnectScreenState::encryptionText() const {
    if (m_tls)
        return QStringLiteral(
            "Encrypted (TLS): the password and the data are protected on the network.");
    if (remote())
        return QStringLiteral(
            "Not encrypted: the password would travel in clear. Turn encryption on.");
    return QStringLiteral("Not needed on this computer.");
}

QString ConnectScreenState::encryptionIcon() const {
    return m_tls ? QStringLiteral("lock") : QStringLiteral("lock_open");
}

// TLS gives Success for any host; without it, a remote host gets Warning and a local one Muted.
Tone ConnectScreenState::encryptionTone() const {
    if (m_tls)
        return Tone::Success;
    return remote() ? Tone::Warning : Tone::Muted;
}

} // namespace vesk
