/*
 * Declares the QML element behind the connected page. It has one writable session property and
 * read-only text, icon and colour properties, and the single changed signal notifies all of them.
 * When any of them may have moved, the view re-reads every binding, which keeps the page
 * consistent whatever part of the session changed.
 */
#pragma once

#include "state/session.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The page a connected session shows until the working screens exist: who is
// connected to which server, and the way out.
class ConnectedPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString account READ account NOTIFY changed)
    Q_PROPERTY(QString workspace READ workspace NOTIFY changed)
    Q_PROPERTY(QString server READ server NOTIFY changed)
    Q_PROPERTY(QString security READ security NOTIFY changed)
    Q_PROPERTY(QString securityIcon READ securityIcon NOTIFY changed)
    Q_PROPERTY(QColor securityColor READ securityColor NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)

public:
    explicit ConnectedPageState(QObject *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);

    QString title() const;
    QString subtitle() const;
    QString account() const;
    QString workspace() const;
    QString server() const;
    QString security() const;
    QString securityIcon() const;
    QColor securityColor() const;
    QString role() const;

signals:
    void changed();

private:
    // The session is not owned. The QPointer becomes null if the Session is destroyed, so the
    // getters' null checks then return their empty values.
    QPointer<Session> m_session;
};

} // namespace vesk
