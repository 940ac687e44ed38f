#pragma once

#include <QString>

#include <optional>

namespace vesk::cli {

// Standard output and error, written as UTF-8 and flushed at once so that
// output and error lines keep their order on a terminal and reach a pipe as
// they happen.
void printOut(const QString &line);
void printErr(const QString &line);
// Text without a line end (a prompt).
void promptOut(const QString &text);

bool stdinIsTerminal();

// Standard input read line by line. The password (with --password-stdin) and
// the interactive statements come from the same reader, so nothing read
// ahead for one is lost to the other.
class StdinLines {
public:
    // The next line without its line end (a carriage return before the line
    // feed is dropped too); none at the end of the input.
    std::optional<QString> readLine();
};

// The controlling terminal (/dev/tty), independent of where standard input
// and output go, so that a question can be asked even while they are pipes.
class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    void write(const QString &text);
    std::optional<QString> readLine();

private:
    int m_fd = -1;
};

} // namespace vesk::cli
