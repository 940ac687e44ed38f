/*
 * Line-based UTF-8 output to standard output and error, a standard-input line reader, and direct
 * access to /dev/tty. Each print flushes the other stream first and its own afterwards, so lines
 * appear in the order they were written. Terminal keeps a file descriptor that is -1 when no
 * terminal could be opened, and its methods then do nothing or return none.
 */
#include "terminal_io.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace vesk::cli {

namespace {

void writeLine(std::FILE *stream, const QString &line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString withoutLineEnd(std::string line) {
    // Only one trailing carriage return is removed, so CRLF input reads like LF input.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

} // namespace

void printOut(const QString &line) {
    // Error lines go to stderr in between; flush both so they stay in order.
    std::fflush(stderr);
    writeLine(stdout, line);
}

void printErr(const QString &line) {
    // Flushes standard output first, so earlier output lines are not held back behind this error
    // line.
    std::fflush(stdout);
    writeLine(stderr, line);
}

void promptOut(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool stdinIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> StdinLines::readLine() {
    std::string line;
    // A last line without a line feed still counts: getline fails only when
    // nothing at all was left.
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return withoutLineEnd(std::move(line));
}

Terminal::Terminal() {
    // O_NOCTTY keeps the open from making this the controlling terminal; on failure m_fd stays -1.
    m_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

Terminal::~Terminal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void Terminal::write(const QString &text) {
    if (m_fd < 0)
        return;
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write error or a zero-byte write ends silently; a partial write continues from where
        // it stopped.
        if (n <= 0)
            return;
        done += n;
    }
}

std::optional<QString> Terminal::readLine() {
    if (m_fd < 0)
        return std::nullopt;
    std::string line;
    char c;
    for (;;) {
        // Reads one byte at a time, so nothing after the newline is taken from the terminal.
        const ssize_t n = ::read(m_fd, &c, 1);
        if (n <= 0)
            return line.empty() ? std::nullopt
                                : std::optional<QString>(withoutLineEnd(std::move(line)));
        if (c == '\n')
            return withoutLineEnd(std::move(line));
        line.push_back(c);
    }
}

} // namespace vesk::cli
