#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

namespace devserver {

// The answer to a text command: one line per output line, each behind a
// one-character marker, "-" for an error line.
class ShellReply {
public:
    void line(std::string_view text) { append('+', text); }
    void error(std::string_view text) {
        append('-', text);
        m_ok = false;
    }
    bool ok() const { return m_ok; }
    QByteArray encode() const { return QByteArray::fromStdString(m_text); }

private:
    // A text with line breaks becomes several lines, each with the marker.
    void append(char marker, std::string_view text) {
        size_t start = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            if (!m_text.empty())
                m_text += '\n';
            m_text += marker;
            m_text.append(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    std::string m_text;
    bool m_ok = true;
};

} // namespace devserver
