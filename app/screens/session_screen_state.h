#pragma once

#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vesk {

// The base of every screen state that follows the session it is given.
//
// It listens to the session's changed() signal (and only to the session it
// follows now) and hands each notification to sessionNotified(). A screen that
// shows server data is made with Follow::Revision: it keeps the revision it
// last loaded for and reloads through load() when the session's revision
// moved; `loading` is true while a load runs and `error` holds the message of
// the last one that failed ("" after a success). A screen that shows the
// session's own fields is made with Follow::Fields and simply rebuilds from
// them in sessionNotified().
class SessionScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum class Follow { Fields, Revision };

    explicit SessionScreenState(Follow follow, QObject *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }

    // Loads now, whatever the revision; a load asked for while one runs
    // follows it once it ends. Finishes when the data on screen is current.
    QCoro::Task<void> reloadNow();
    // For the view's refresh button: starts reloadNow() and does not wait.
    Q_INVOKABLE void reload();
    // The revision the shown data was loaded for; -1 before the first load.
    int loadedRevision() const { return m_loadedRevision; }

signals:
    void sessionChanged();
    void loadingChanged();
    void errorChanged();

protected:
    // Runs for every notification of the session, and once when another
    // session (or none) is set. By default it reloads when the revision moved
    // (Follow::Revision) and does nothing else.
    virtual void sessionNotified();
    // Fetches the screen's data from the session; a VeskException becomes
    // `error`. Not called without a session.
    virtual QCoro::Task<void> load();

    bool revisionMoved() const;
    // Another load was asked for while this one runs and follows it: what
    // this one fetched is already out of date.
    bool reloadPending() const { return m_reloadAgain; }
    void setError(const QString &error);

private:
    void setLoading(bool loading);

    const Follow m_follow;
    QPointer<Session> m_session;
    int m_loadedRevision = -1;
    bool m_loading = false;
    bool m_reloadAgain = false;
    QString m_error;
};

} // namespace vesk
