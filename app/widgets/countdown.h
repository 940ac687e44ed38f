#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace vesk {

// The clock countdowns read, in milliseconds since the epoch. The program
// reads the system clock; a test sets its own, so that a countdown can be
// carried through a minute without waiting for it.
namespace countdown_clock {
using Source = std::function<qint64()>;
qint64 now();
// An empty source restores the system clock.
void setSource(Source source);
} // namespace countdown_clock

// How often a countdown redraws and how long after zero it calls back.
struct CountdownTimings {
    std::chrono::milliseconds tick{1000};
    std::chrono::milliseconds expiryDelay{1000};
};

// The time left before a key expires, as the server reported it when the
// data was loaded. The seconds left are worked out from the clock at every
// read, so the text never drifts; the timer only says when to read again.
// Once the time is up the countdown says "Expired" and, one second later,
// emits expired() once, so the screen can reload (the key is gone by then).
// It fires at most once per time to live and load time; new ones rearm it.
// Destroying it (its view goes) cancels everything, so a discarded view
// never calls back.
class CountdownState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Whole seconds to live at the load time.
    Q_PROPERTY(qint64 ttl READ ttl WRITE setTtl NOTIFY ttlChanged)
    // The local time the report was loaded; unset counts from creation.
    Q_PROPERTY(QDateTime loadedAt READ loadedAt WRITE setLoadedAt NOTIFY loadedAtChanged)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)

    Q_PROPERTY(qint64 secondsLeft READ secondsLeft NOTIFY ticked)
    Q_PROPERTY(bool isExpired READ isExpired NOTIFY ticked)
    // The last minute, and after it: the countdown alarms.
    Q_PROPERTY(bool urgent READ urgent NOTIFY ticked)
    // "Expired", or the prefix and the duration left ("Expires in 2m 5s").
    Q_PROPERTY(QString text READ text NOTIFY ticked)
    Q_PROPERTY(bool running READ running NOTIFY ticked)

public:
    explicit CountdownState(QObject *parent = nullptr);

    // For tests; every countdown created afterwards uses them.
    static void setTimings(CountdownTimings timings);

    qint64 ttl() const { return m_ttl; }
    void setTtl(qint64 ttl);
    QDateTime loadedAt() const { return m_loadedAt; }
    void setLoadedAt(const QDateTime &loadedAt);
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix);

    qint64 secondsLeft() const;
    bool isExpired() const { return secondsLeft() < 1; }
    bool urgent() const { return secondsLeft() <= 60; }
    QString text() const;
    bool running() const { return m_timer.isActive(); }

    void classBegin() override;
    void componentComplete() override;

signals:
    void ttlChanged();
    void loadedAtChanged();
    void prefixChanged();
    void ticked();
    // The time ran out a second ago.
    void expired();

private:
    void start();
    void tick();

    qint64 m_ttl = 0;
    QDateTime m_loadedAt;
    qint64 m_createdAt;
    QString m_prefix;
    // Children, so a test can see that nothing is left to fire.
    QTimer m_timer{this};
    QTimer m_expiry{this};
    bool m_fired = false;
    bool m_complete = true;
};

} // namespace vesk
