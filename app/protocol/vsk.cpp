/*
 * Splits script text into commands and tells whether a command goes on past its line. A command
 * ends at the end of its line unless BracketScanner finds a JSON object or array still open; in
 * that case the following lines are appended until the brackets close. vskSplit feeds one scanner
 * per command, line by line, while vskIsOpen runs a fresh scanner over one text.
 */
#include "protocol/vsk.h"

#include "protocol/vesk_exception.h"

namespace vesk {

// Tab through carriage return, space, a set of further Unicode space characters, and U+FEFF.
bool vskIsSpace(QChar ch) {
    const char16_t c = ch.unicode();
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

namespace {

// The bracket scan, kept incremental so that splitting a long multi-line
// command costs one pass over it rather than one per line.
class BracketScanner {
public:
    void feed(QStringView text) {
        for (const QChar ch : text)
            step(ch);
    }
    bool isOpen() const { return m_depth > 0; }

private:
    void step(QChar ch) {
        const char16_t c = ch.unicode();
        // Inside a JSON value, double-quoted strings with backslash escapes hide brackets. Outside
        // one, a quote of any of the three kinds hides everything until the same quote character
        // comes again.
        if (m_depth >= 1) {
            if (m_inString) {
                if (m_escaped)
                    m_escaped = false;
                else if (c == u'\\')
                    m_escaped = true;
                else if (c == u'"')
                    m_inString = false;
            } else {
                if (c == u'"')
                    m_inString = true;
                else if (c == u'{' || c == u'[')
                    ++m_depth;
                else if (c == u'}' || c == u']')
                    --m_depth;
                // Once the outermost value closes, a bracket cannot open a new one until a
                // separator is seen, so "{}{" counts as closed.
                if (m_depth == 0)
                    m_mayOpen = false;
            }
        } else if (m_openQuote) {
            if (c == m_openQuote)
                m_openQuote = 0;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            m_openQuote = c;
            m_mayOpen = false;
        } else if ((c == u'{' || c == u'[') && m_mayOpen) {
            m_depth = 1;
            m_mayOpen = false;
        } else {
            // Any other character decides whether the next bracket may open. For example, "a ["
            // opens and "a[" does not.
            m_mayOpen = vskIsSpace(ch) || c == u',' || c == u'(' || c == u')';
        }
    }

    // Counts the open brackets of the current value. m_openQuote is the quote character of an open
    // quoted word, or 0 when none is open.
    int m_depth = 0;
    bool m_mayOpen = true;
    char16_t m_openQuote = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

} // namespace

bool vskIsOpen(const QString &text) {
    BracketScanner scanner;
    scanner.feed(text);
    return scanner.isOpen();
}

namespace {

qsizetype leadingSpace(const QString &line) {
    qsizetype i = 0;
    while (i < line.size() && vskIsSpace(line[i]))
        ++i;
    return i;
}

} // namespace

QList<VskStatement> vskSplit(const QString &source) {
    QList<VskStatement> statements;
    QString current;
    BracketScanner scanner;
    bool open = false;
    int startLine = 0;
    int number = 0;
    qsizetype from = 0;
    // The test is <= so that a text ending in a line feed yields a last, empty line; an empty
    // source yields one empty line.
    while (from <= source.size()) {
        qsizetype end = source.indexOf(u'\n', from);
        if (end < 0)
            end = source.size();
        QString line = source.sliced(from, end - from);
        if (line.endsWith(u'\r'))
            line.chop(1);
        from = end + 1;
        ++number;

        if (!open) {
            const qsizetype indent = leadingSpace(line);
            // Blank lines, and lines starting with # or --, are dropped between commands. Inside
            // an open command they are kept as part of its text.
            if (indent == line.size())
                continue;
            const QStringView rest = QStringView(line).sliced(indent);
            if (rest.startsWith(u'#') || rest.startsWith(u"--"))
                continue;
            current = line.sliced(indent);
            scanner = BracketScanner();
            scanner.feed(current);
            startLine = number;
            open = true;
        } else {
            current += u'\n';
            current += line;
            // The joining line feed goes to the scanner as well, since as white space it lets a
            // bracket at the start of the next line open.
            scanner.feed(u"\n");
            scanner.feed(line);
        }
        if (!scanner.isOpen()) {
            statements.append(VskStatement{startLine, current});
            current.clear();
            open = false;
        }
    }
    // Reports the line where the unclosed command began, not the last line of the file.
    if (open)
        throw VeskException(
            QStringLiteral("line %1: this command opens a { or [ that is never closed")
                .arg(startLine));
    return statements;
}

} // namespace vesk
