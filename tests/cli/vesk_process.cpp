/*
 * Runs the built vesk program in a QProcess whose HOME and XDG_CONFIG_HOME point into a temporary
 * folder, and gathers its exit code and output into a VeskRun. The environment, controlling
 * terminal and input file are set first; each run builds a fresh environment from the system's.
 * shareSettings aims this process's QSettings at the same folder, and filesContent reads back what
 * the child left there.
 */
#include "vesk_process.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <sys/ioctl.h>
#include <unistd.h>

namespace vesk::test {

QStringList VeskRun::errLines() const {
    // Splitting "a\nb\n" gives "a", "b" and "", so the empty piece after the last newline is
    // dropped; empty output yields no lines.
    QStringList lines = errText().split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString VeskRun::lastErrLine() const {
    const QStringList lines = errLines();
    return lines.isEmpty() ? QString() : lines.last();
}

VeskProcess::VeskProcess() = default;

// Changes where every QSettings in this process keeps user-scope INI files, and stays in force
// after the call.
void VeskProcess::shareSettings() const {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configPath());
}

VeskRun VeskProcess::run(const QStringList &arguments, const QByteArray &input,
                         const std::function<void()> &whileRunning) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The developer's own VESK_PASSWORD never reaches the child; m_extra is inserted after, so
    // setEnvironment can put it back.
    env.remove(QStringLiteral("VESK_PASSWORD"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configPath());
    env.insert(m_extra);
    process.setProcessEnvironment(env);
    const int terminalFd = m_terminalFd;
    // A session of its own: the child never finds the developer's terminal,
    // only the one a test hands it.
    process.setChildProcessModifier([terminalFd] {
        ::setsid();
        if (terminalFd >= 0)
            ::ioctl(terminalFd, TIOCSCTTY, 0);
    });
    if (!m_inputFile.isEmpty())
        process.setStandardInputFile(m_inputFile);
    process.start(QStringLiteral(VESK_BINARY), arguments);
    VeskRun result;
    // If vesk does not start within 10 seconds, the result keeps finished false and exit code -1.
    if (!process.waitForStarted(10000))
        return result;
    // With an input file the input bytes are ignored; otherwise closing the write channel gives
    // the child end of file, so a read of standard input cannot wait forever.
    if (m_inputFile.isEmpty()) {
        if (!input.isEmpty())
            process.write(input);
        process.closeWriteChannel();
    }
    result.finished = QTest::qWaitFor(
        [&] {
            if (whileRunning)
                whileRunning();
            return process.state() == QProcess::NotRunning;
        },
        30000);
    // On timeout the child is killed and given 5 more seconds.
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash or kill reports -1 instead of an exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Contents are joined without separators; files that cannot be opened are skipped.
QByteArray VeskProcess::filesContent() const {
    QByteArray all;
    QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace vesk::test
