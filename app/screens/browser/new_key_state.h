#pragma once

#include "protocol/detached.h"
#include "state/session.h"
#include "value_text.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the "New key" dialog: the name, kind, value and expiry typed
// so far, and the creation. A refusal keeps everything that was typed, so
// the user can correct it and try again.
class NewKeyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QStringList kinds READ kinds NOTIFY changed)
    // The text the value editor edits.
    Q_PROPERTY(vesk::ValueText *value READ value CONSTANT)
    Q_PROPERTY(QString expiryText READ expiryText WRITE setExpiryText NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)

public:
    explicit NewKeyState(QObject *parent = nullptr);

    // Chooses a kind: its starting value replaces whatever was typed.
    Q_INVOKABLE void chooseKind(const QString &kind);
    Q_INVOKABLE void create() { startDetached(createTask()); }

    // Creates the key; the name it was created under, or nothing when it
    // was not.
    QCoro::Task<std::optional<QString>> createTask();

    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString kind() const { return m_kind; }
    QStringList kinds() const;
    ValueText *value() const { return m_value; }
    QString valueText() const { return m_value->text(); }
    void setValueText(const QString &text);
    QString expiryText() const { return m_expiryText; }
    void setExpiryText(const QString &text);
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    bool creating() const { return m_creating; }

signals:
    void changed();
    // The key exists now: the dialog closes with its name.
    void created(const QString &name);

private:
    void setError(std::optional<QString> error);

    QPointer<Session> m_session;
    QString m_name;
    QString m_kind = QStringLiteral("string");
    ValueText *m_value;
    QString m_expiryText;
    std::optional<QString> m_error;
    bool m_creating = false;
};

} // namespace vesk
