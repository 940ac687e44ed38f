#pragma once

#include <QElapsedTimer>
#include <QString>

namespace vesk::cli {

// The line on standard error that says how far a long command has got (keys
// done, rate, elapsed), redrawn in place at most ten times a second, and only
// when standard error is a terminal: a pipe or a file gets nothing.
class ProgressLine {
public:
    explicit ProgressLine(QString what);
    ~ProgressLine();

    void update(qint64 done);
    // Draws the last figure and ends the line.
    void finish(qint64 done);
    // Wipes the line so that a message can stand there; the next update
    // draws it again.
    void clear();

    // "1234 keys  5678/s  0:03"
    static QString text(const QString &what, qint64 done, qint64 elapsedMs);

private:
    void draw(qint64 done);

    QString m_what;
    bool m_terminal = false;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    qint64 m_lastDrawMs = -1;
};

} // namespace vesk::cli
