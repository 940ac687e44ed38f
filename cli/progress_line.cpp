/*
 * Draws a progress line on standard error that overwrites itself with a carriage return and an
 * erase-to-end escape. The constructor decides once whether standard error is a terminal;
 * otherwise every method does nothing. m_drawn records whether a line is on screen, so the
 * destructor can end it. m_lastDrawMs throttles update to one draw per 100 ms.
 */
#include "progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace vesk::cli {

ProgressLine::ProgressLine(QString what) : m_what(std::move(what)), m_terminal(isatty(2) == 1) {
    m_clock.start();
}

ProgressLine::~ProgressLine() {
    if (m_drawn)
        std::fputc('\n', stderr);
}

QString ProgressLine::text(const QString &what, qint64 done, qint64 elapsedMs) {
    // For example, 5000 done in 2500 ms gives 2000/s; an elapsed time of zero gives 0 instead of
    // dividing by zero.
    const qint64 rate = elapsedMs > 0 ? done * 1000 / elapsedMs : 0;
    const qint64 seconds = elapsedMs / 1000;
    // For example, 185 seconds gives "3:05".
    const QString elapsed = QString::number(seconds / 60) + u':' +
                            QString::number(seconds % 60).rightJustified(2, u'0');
    return QString::number(done) + u' ' + what + QStringLiteral("  ") + QString::number(rate) +
           QStringLiteral("/s  ") + elapsed;
}

void ProgressLine::update(qint64 done) {
    if (!m_terminal)
        return;
    const qint64 now = m_clock.elapsed();
    // -1 means nothing has been drawn since the start or the last clear, so the first update draws
    // at once.
    if (m_lastDrawMs >= 0 && now - m_lastDrawMs < 100)
        return;
    m_lastDrawMs = now;
    draw(done);
}

void ProgressLine::finish(qint64 done) {
    if (!m_terminal)
        return;
    draw(done);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // The line was ended here, so the destructor must not add another newline.
    m_drawn = false;
}

void ProgressLine::clear() {
    if (!m_drawn)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_drawn = false;
    // Reset so that the next update redraws at once instead of waiting out the throttle.
    m_lastDrawMs = -1;
}

void ProgressLine::draw(qint64 done) {
    // Back to the start of the line and clear what was there.
    const QByteArray line = "\r" + text(m_what, done, m_clock.elapsed()).toUtf8() + "\x1b[K";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    m_drawn = true;
}

} // namespace vesk::cli
