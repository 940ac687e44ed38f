#pragma once

#include "protocol/vesk_client.h"
#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vesk {

// What a form hands to the application root to connect.
struct ConnectRequest {
    QString host; // as typed; trimmed by connectToServer
    int port = 0;
    QString user;
    QString password; // passed to the client and kept nowhere else
    bool tls = false;
    // Shows the trust dialog for "{host}:{port}" with the fingerprint.
    VeskClient::TrustQuestion askTrust;
};

// The state of the application root (VeskStudioApp): the one current session
// or none, and the notice left by a lost connection. The only place where
// sessions are created, replaced and dropped; each one it attached is
// disposed exactly once, by disconnectSession, by switchServer for the session it
// replaces, or when its connection is lost.
class VeskStudioAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session NOTIFY sessionChanged)
    // The current session as a list of none or one, so that a view made per
    // session is built anew for every session and never reused for another.
    Q_PROPERTY(QList<QObject *> sessions READ sessions NOTIFY sessionChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    explicit VeskStudioAppState(QObject *parent = nullptr);
    ~VeskStudioAppState() override;

    // The one road from a request to a loaded session: looks up the pinned
    // fingerprint, connects (pinning a certificate the user trusts at once,
    // before the greeting), builds the session and loads it. A failed load
    // closes the fresh connection before the failure goes on unchanged.
    static QCoro::Task<std::unique_ptr<Session>> connectToServer(ConnectRequest request,
                                                                 SessionTimings timings = {});

    // Makes the session current, clears the notice and watches for the end of
    // its connection.
    void attach(std::unique_ptr<Session> session);
    // Drops the current session: the connect screen returns at once, without
    // a notice; then the session is disconnected and disposed.
    Q_INVOKABLE void disconnectSession();
    // Connects and loads another server while the current session stays, then
    // swaps the new one in at once and closes the old one. A failure goes back
    // to the caller and leaves the current session as it was.
    QCoro::Task<void> switchServer(ConnectRequest request);

    Session *session() const { return m_session.get(); }
    QList<QObject *> sessions() const;
    QString notice() const { return m_notice; }
    // Sessions attached and not yet disposed (the current one included).
    int liveSessions() const { return m_live; }

    // The text shown when the connection of a session ended by itself.
    static QString lostMessage(const QString &address);

signals:
    void sessionChanged();
    void noticeChanged();
    // A session was disposed (after a disconnect, a switch or a loss).
    void sessionDisposed(const QString &address);

private:
    static QCoro::Task<void> watchSession(QPointer<VeskStudioAppState> self,
                                          QPointer<Session> session);
    static QCoro::Task<void> releaseSession(QPointer<VeskStudioAppState> self,
                                            std::unique_ptr<Session> session);
    void disposeSession(std::unique_ptr<Session> session);
    void setNotice(const QString &notice);

    std::unique_ptr<Session> m_session;
    QString m_notice;
    int m_live = 0;
};

} // namespace vesk

namespace vesk {

// Makes the session's properties known to the views (the type lives in the
// state library, which knows nothing of QML).
struct SessionForeign {
    Q_GADGET
    QML_FOREIGN(vesk::Session)
    QML_NAMED_ELEMENT(Session)
    QML_UNCREATABLE("Sessions are made by the application root.")
};

} // namespace vesk
