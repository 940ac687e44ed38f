#pragma once

// Runs the built vesk program as a child process with a private home folder,
// so the preferences it reads and writes belong to the test alone.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace vesk::test {

struct VeskRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    QStringList errLines() const;
    // The last line on standard error, where a failure's message stands.
    QString lastErrLine() const;
};

class VeskProcess {
public:
    VeskProcess();

    bool isValid() const { return m_home.isValid(); }
    QString homePath() const { return m_home.path(); }
    // Where QSettings puts the user's preferences for the child.
    QString configPath() const { return m_home.filePath(QStringLiteral(".config")); }
    // Points this process's QSettings at the child's preferences, so the test
    // can read and seed the same stores.
    void shareSettings() const;

    // Extra variables for every run (VESK_PASSWORD is removed unless set here).
    void setEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }
    // A terminal (a pseudo-terminal's slave side) to make the child's
    // controlling terminal; without one the child has none.
    void setControllingTerminal(int slaveFd) { m_terminalFd = slaveFd; }
    // Standard input read from this file (a terminal device) instead of the
    // `input` bytes.
    void setStandardInputFile(const QString &path) { m_inputFile = path; }

    // Starts vesk, writes `input` to its standard input and closes it, and
    // waits (running this thread's event loop, so peers in the test answer)
    // until it ends. `whileRunning` is polled meanwhile.
    VeskRun run(const QStringList &arguments, const QByteArray &input = {},
                const std::function<void()> &whileRunning = {});

    // Every byte of every file the child left in its home folder.
    QByteArray filesContent() const;

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_extra;
    int m_terminalFd = -1;
    QString m_inputFile;
};

} // namespace vesk::test
