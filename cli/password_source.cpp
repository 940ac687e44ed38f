#include "password_source.h"

#include <QtGlobal>

#include <termios.h>
#include <unistd.h>

namespace vesk::cli {

namespace {

// Typing the password on a terminal must not show it: echo is off for that
// one line and comes back afterwards, whatever happens.
class EchoOff {
public:
    EchoOff() {
        m_active = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
    ~EchoOff() {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

QString readFromTerminal(StdinLines &input) {
    Terminal terminal;
    QString password;
    {
        // Off before the prompt shows, so nothing typed after it is echoed.
        EchoOff echoOff;
        terminal.write(QStringLiteral("Password: "));
        password = input.readLine().value_or(QString());
    }
    // The Enter that ended the line was not echoed either.
    terminal.write(QStringLiteral("\n"));
    return password;
}

} // namespace

QString readPassword(bool fromStdin, StdinLines &input) {
    if (fromStdin)
        return stdinIsTerminal() ? readFromTerminal(input) : input.readLine().value_or(QString());
    return qEnvironmentVariable("VESK_PASSWORD");
}

} // namespace vesk::cli
