#include "screens/vesk_studio_app_state.h"

#include "protocol/detached.h"
#include "state/trusted_servers.h"

#include <exception>

namespace vesk {

namespace {

// Asks the form's question and pins the fingerprint as soon as the user
// trusts it: before the greeting, so it stays trusted even when signing in
// then fails.
QCoro::Task<bool> askAndPin(VeskClient::TrustQuestion ask, QString host, int port,
                            QString fingerprint) {
    const bool yes = ask ? co_await ask(fingerprint) : false;
    if (yes)
        TrustedServers::trust(host, port, fingerprint);
    co_return yes;
}

} // namespace

VeskStudioAppState::VeskStudioAppState(QObject *parent) : QObject(parent) {}

VeskStudioAppState::~VeskStudioAppState() {
    // The window is going: no view is left to read the session, and deleting
    // it closes its connection.
    if (m_session)
        m_session->dispose();
}

QList<QObject *> VeskStudioAppState::sessions() const {
    if (!m_session)
        return {};
    return {m_session.get()};
}

QString VeskStudioAppState::lostMessage(const QString &address) {
    return QStringLiteral("The connection to %1 was lost.").arg(address);
}

QCoro::Task<std::unique_ptr<Session>> VeskStudioAppState::connectToServer(ConnectRequest request,
                                                                          SessionTimings timings) {
    const QString host = request.host.trimmed();
    const int port = request.port;
    std::optional<QString> pinned;
    if (request.tls)
        pinned = TrustedServers::fingerprintOf(host, port);
    VeskClient::TrustQuestion ask = [question = std::move(request.askTrust), host,
                                     port](const QString &fingerprint) {
        return askAndPin(question, host, port, fingerprint);
    };
    std::unique_ptr<VeskClient> client = co_await VeskClient::connect(
        host, port, request.user, request.password, request.tls, pinned, std::move(ask));
    auto session = std::make_unique<Session>(std::move(client), host, port, timings);
    std::exception_ptr failure;
    try {
        co_await session->load();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // No half-open connection may outlive a failed attempt.
        session->client()->close();
        session->dispose();
        std::rethrow_exception(failure);
    }
    co_return session;
}

void VeskStudioAppState::attach(std::unique_ptr<Session> session) {
    if (!session)
        return;
    std::unique_ptr<Session> previous = std::move(m_session);
    m_session = std::move(session);
    ++m_live;
    setNotice({});
    emit sessionChanged();
    startDetached(watchSession(this, m_session.get()));
    // Attaching over a session never happens through the screens; should it,
    // the replaced one is still closed and disposed like any other.
    if (previous)
        startDetached(releaseSession(this, std::move(previous)));
}

void VeskStudioAppState::disconnectSession() {
    if (!m_session)
        return;
    std::unique_ptr<Session> session = std::move(m_session);
    emit sessionChanged();
    startDetached(releaseSession(this, std::move(session)));
}

QCoro::Task<void> VeskStudioAppState::switchServer(ConnectRequest request) {
    QPointer<VeskStudioAppState> self(this);
    std::unique_ptr<Session> fresh = co_await connectToServer(std::move(request));
    if (!self) {
        fresh->client()->close();
        fresh->dispose();
        co_return;
    }
    std::unique_ptr<Session> old = std::move(m_session);
    attach(std::move(fresh));
    if (old)
        co_await releaseSession(self, std::move(old));
}

QCoro::Task<void> VeskStudioAppState::watchSession(QPointer<VeskStudioAppState> self,
                                                   QPointer<Session> session) {
    if (!session)
        co_return;
    co_await session->client()->whenClosed();
    // A session dropped by disconnectSession or replaced by switchServer is no
    // longer current here; only the end of the current one is a loss.
    if (!self || !session || self->m_session.get() != session.data())
        co_return;
    std::unique_ptr<Session> lost = std::move(self->m_session);
    self->m_notice = lostMessage(lost->address());
    emit self->noticeChanged();
    emit self->sessionChanged();
    self->disposeSession(std::move(lost));
}

QCoro::Task<void> VeskStudioAppState::releaseSession(QPointer<VeskStudioAppState> self,
                                                     std::unique_ptr<Session> session) {
    co_await session->disconnect();
    if (self) {
        self->disposeSession(std::move(session));
    } else {
        session->dispose();
        session.release()->deleteLater();
    }
}

void VeskStudioAppState::disposeSession(std::unique_ptr<Session> session) {
    const QString address = session->address();
    session->dispose();
    --m_live;
    emit sessionDisposed(address);
    // Deleted from the event loop: views on their way out may still read it.
    session.release()->deleteLater();
}

void VeskStudioAppState::setNotice(const QString &notice) {
    if (m_notice == notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

} // namespace vesk
