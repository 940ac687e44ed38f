#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

namespace vesk::test {

// A pseudo-terminal whose slave side becomes the child's controlling terminal;
// the test reads the question and types the answer on the master side.
class PseudoTerminal {
public:
    PseudoTerminal() {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        ::close(m_master);
        ::close(m_slave);
    }
    int slave() const { return m_slave; }
    // The slave side's device, to open as a child's standard input.
    QString slavePath() const { return QString::fromLocal8Bit(::ptsname(m_master)); }
    // Everything the child wrote to the terminal so far.
    QByteArray read() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_master, buf, sizeof buf)) > 0)
            m_seen.append(buf, n);
        return m_seen;
    }
    void type(const QByteArray &text) {
        if (::write(m_master, text.constData(), size_t(text.size())) != text.size())
            qFatal("cannot type on the pseudo-terminal");
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_seen;
};

} // namespace vesk::test
