#pragma once

#include "state/session.h"
#include "state/tone.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// What the status bar says about the encryption of a connection.
struct EncryptionIndicator {
    bool shown = false; // a plain connection to this computer shows nothing
    QString text;
    QString icon;
    Tone tone = Tone::Muted;
    QString tip;
};

EncryptionIndicator encryptionIndicator(bool tls, const QString &host, const QString &fingerprint);
// "{banner}  ·  {address}".
QString serverLine(const QString &banner, const QString &address);

// The state of the status bar under the working screen: the connection, its
// encryption, the last pushed change and the server.
class StatusBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(bool encryptionShown READ encryptionShown NOTIFY changed)
    Q_PROPERTY(QString encryptionText READ encryptionText NOTIFY changed)
    Q_PROPERTY(QString encryptionIcon READ encryptionIcon NOTIFY changed)
    Q_PROPERTY(int encryptionTone READ encryptionTone NOTIFY changed)
    Q_PROPERTY(QString encryptionTip READ encryptionTip NOTIFY changed)
    // The last pushed change, or "" before the first.
    Q_PROPERTY(QString lastEvent READ lastEvent NOTIFY changed)
    Q_PROPERTY(bool hasLastEvent READ hasLastEvent NOTIFY changed)
    Q_PROPERTY(QString server READ server NOTIFY changed)

public:
    explicit StatusBarState(QObject *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);

    bool encryptionShown() const { return m_encryption.shown; }
    QString encryptionText() const { return m_encryption.text; }
    QString encryptionIcon() const { return m_encryption.icon; }
    int encryptionTone() const { return int(m_encryption.tone); }
    QString encryptionTip() const { return m_encryption.tip; }
    // On one line: line breaks in a notification become spaces.
    QString lastEvent() const;
    bool hasLastEvent() const { return m_session && m_session->hasLastEvent(); }
    QString server() const;

signals:
    void changed();

private:
    QPointer<Session> m_session;
    EncryptionIndicator m_encryption;
};

} // namespace vesk
