#pragma once

#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// What the filter and the similarity query have alike: the documents they
// search (a key pattern and a field), how many to ask for, whether a run is
// under way, its error, and the session they run through.
class QueryFormState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString keyPattern READ keyPattern WRITE setKeyPattern NOTIFY inputsChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY inputsChanged)
    Q_PROPERTY(QString limitText READ limitText WRITE setLimitText NOTIFY inputsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)

public:
    ~QueryFormState() override;

    Session *session() const { return m_session; }
    void setSession(Session *session);

    QString keyPattern() const { return m_keyPattern; }
    void setKeyPattern(const QString &text);
    QString field() const { return m_field; }
    void setField(const QString &text);
    QString limitText() const { return m_limitText; }
    void setLimitText(const QString &text);
    // The documents searched, as the server's commands name them.
    QString target() const;

    bool running() const { return m_runs > 0; }
    QString error() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

signals:
    void inputsChanged();
    void runningChanged();
    void errorChanged();

protected:
    QueryFormState(QString keyPattern, QString field, QString limitText, QObject *parent);

    // Called when the session changes, or moves (its rights, its workspace).
    virtual void followedSessionMoved() {}
    void setInput(QString &slot, const QString &text);
    void setError(const QString &error);
    // Runs under way: Enter may start one while another is answered.
    void changeRuns(int delta);

    QPointer<Session> m_session;
    QString m_keyPattern;
    QString m_field;
    QString m_limitText;

private:
    int m_runs = 0;
    QString m_error;
};

} // namespace vesk
