/*
 * Gives countdowns a replaceable clock and tick timings, and keeps one remaining-time state per
 * view. CountdownState never stores the seconds left; it works them out from the clock on every
 * read. The repeating timer only emits ticked, which is the notify signal of every derived
 * property. Property changes call start, which does nothing until componentComplete. Once time
 * runs out, tick stops the timer and arms the single-shot expiry timer, guarded by m_fired.
 */
#include "countdown.h"

#include "widgets/formatting.h"

namespace vesk {

namespace {
countdown_clock::Source &clockSource() {
    static countdown_clock::Source source;
    return source;
}
CountdownTimings &timings() {
    static CountdownTimings value;
    return value;
}
} // namespace

qint64 countdown_clock::now() {
    // An empty source falls back to the system clock.
    return clockSource() ? clockSource()() : QDateTime::currentMSecsSinceEpoch();
}

void countdown_clock::setSource(Source source) {
    clockSource() = std::move(source);
}

void CountdownState::setTimings(CountdownTimings value) {
    timings() = value;
}

CountdownState::CountdownState(QObject *parent)
    : QObject(parent), m_createdAt(countdown_clock::now()) {
    // The timings are read here, so setTimings only changes countdowns created after it.
    m_timer.setInterval(timings().tick);
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(timings().expiryDelay);
    connect(&m_timer, &QTimer::timeout, this, &CountdownState::tick);
    connect(&m_expiry, &QTimer::timeout, this, &CountdownState::expired);
}

void CountdownState::classBegin() {
    // Properties are set one by one while the view is built; start once,
    // with all of them.
    m_complete = false;
}

void CountdownState::componentComplete() {
    m_complete = true;
    start();
}

void CountdownState::setTtl(qint64 ttl) {
    if (ttl == m_ttl)
        return;
    m_ttl = ttl;
    // A new time to live counts as a new countdown, so expiry may fire again.
    m_fired = false;
    emit ttlChanged();
    start();
}

void CountdownState::setLoadedAt(const QDateTime &loadedAt) {
    if (loadedAt == m_loadedAt)
        return;
    m_loadedAt = loadedAt;
    m_fired = false;
    emit loadedAtChanged();
    start();
}

void CountdownState::setPrefix(const QString &prefix) {
    if (prefix == m_prefix)
        return;
    m_prefix = prefix;
    emit prefixChanged();
    // The prefix is part of text, which is notified through ticked.
    emit ticked();
}

qint64 CountdownState::secondsLeft() const {
    const qint64 loaded = m_loadedAt.isValid() ? m_loadedAt.toMSecsSinceEpoch() : m_createdAt;
    // Whole seconds elapsed, cut toward zero.
    return m_ttl - (countdown_clock::now() - loaded) / 1000;
}

QString CountdownState::text() const {
    const qint64 left = secondsLeft();
    if (left < 1)
        return QStringLiteral("Expired");
    return m_prefix + formatDuration(double(left));
}

void CountdownState::start() {
    // While the view is still setting properties, the start is deferred to componentComplete.
    if (!m_complete)
        return;
    m_timer.stop();
    m_expiry.stop();
    if (secondsLeft() > 0)
        m_timer.start();
    emit ticked();
}

void CountdownState::tick() {
    // This uses the same threshold as isExpired, so the text reads "Expired" on the tick that
    // stops the timer.
    if (secondsLeft() < 1) {
        m_timer.stop();
        if (!m_fired) {
            m_fired = true;
            m_expiry.start();
        }
    }
    emit ticked();
}

} // namespace vesk
