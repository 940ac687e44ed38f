/*
 * Checks the library's script scanner against plain versions written here. For every prefix the
 * console would see, vskIsOpen must agree with plainIsOpen. vskSplit must yield exactly the
 * statements plainSplit finds, or, when the last command never closes, throw the message naming
 * the line where that command began. plainIsOpen is a character-by-character state machine over
 * the whole text, and plainSplit runs it again on the growing command after each line, so it is
 * slow but easy to check by eye.
 */
#include "fuzz_input.h"
#include "fuzz_targets.h"

#include "protocol/vesk_exception.h"
#include "protocol/vsk.h"

#include <QList>
#include <QString>

#include <optional>

namespace vesk::fuzz {

namespace {

// The bracket scan written out step by step over the whole text, kept apart
// from the incremental scanner the library uses.
bool plainIsOpen(QStringView text) {
    // Counts open brackets, but only once a bracket has opened where one may; until then quotes
    // are tracked instead.
    int depth = 0;
    // True at the start and after a space, comma or parenthesis: only there does a { or [ begin a
    // bracketed value, so "x {" opens and "x{" does not.
    bool mayOpen = true;
    QChar openQuote;
    bool quoteOpen = false;
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (depth >= 1) {
            if (inString) {
                // Inside brackets only double-quoted strings count, with backslash escapes, so the
                // ] in {"a]"} does not close anything.
                if (escaped)
                    escaped = false;
                else if (c == u'\\')
                    escaped = true;
                else if (c == u'"')
                    inString = false;
            } else {
                if (c == u'"')
                    inString = true;
                else if (c == u'{' || c == u'[')
                    depth += 1;
                else if (c == u'}' || c == u']')
                    depth -= 1;
                // Back at depth 0 the value is closed, and a bracket straight after it, as in {}{,
                // stays plain text.
                if (depth == 0)
                    mayOpen = false;
            }
        } else if (quoteOpen) {
            // Outside brackets a quote has no escapes and ends at the same character that opened
            // it.
            if (c == openQuote)
                quoteOpen = false;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quoteOpen = true;
            openQuote = c;
            // mayOpen stays false through the closing quote, so a bracket right after it, as in
            // 'a'[, does not open.
            mayOpen = false;
        } else if ((c == u'{' || c == u'[') && mayOpen) {
            depth = 1;
            mayOpen = false;
        } else {
            mayOpen = vskIsSpace(c) || c == u',' || c == u'(' || c == u')';
        }
    }
    // An unterminated quote alone does not make the text open; only an unclosed bracket does.
    return depth > 0;
}

bool blank(QStringView line) {
    for (const QChar c : line)
        if (!vskIsSpace(c))
            return false;
    return true;
}

QStringView withoutIndent(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && vskIsSpace(line[i]))
        ++i;
    return line.sliced(i);
}

// The splitter the same way: rescans the whole command after every line.
struct PlainSplit {
    QList<VskStatement> statements;
    int unclosedLine = 0; // set when the last command never closes
};

PlainSplit plainSplit(const QString &source) {
    PlainSplit out;
    std::optional<QString> current;
    int start = 0;
    int number = 0;
    for (QString line : source.split(u'\n')) {
        ++number;
        // A CR before the newline is dropped, so it never ends up in a statement's text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!current) {
            if (blank(line))
                continue;
            const QStringView rest = withoutIndent(line);
            // Blank and comment lines are skipped only between commands; inside an open command
            // they are kept as part of its text.
            if (rest.startsWith(u'#') || rest.startsWith(u"--"))
                continue;
            current = rest.toString();
            start = number;
        } else {
            *current += u'\n' + line;
        }
        // The whole command so far is rescanned after each added line, not just the new line.
        if (!plainIsOpen(*current)) {
            out.statements.append(VskStatement{start, *current});
            current.reset();
        }
    }
    // A command still open at the end keeps the line where it began; fuzzVsk then expects vskSplit
    // to throw.
    if (current)
        out.unclosedLine = start;
    return out;
}

} // namespace

int fuzzVsk(const uint8_t *data, size_t size) {
    const ChunkedInput input(data, size);
    // A file is read as UTF-8; the console's input is whatever was typed.
    const QString source = QString::fromUtf8(input.body());

    // Typed or pasted in pieces: the Enter key asks after every one.
    for (const auto &[at, n] : input.cuts(source.size())) {
        // Each check sees everything typed up to the end of that piece, not the piece alone.
        const QString typed = source.left(at + n);
        VESK_FUZZ_CHECK(vskIsOpen(typed) == plainIsOpen(typed));
    }

    const PlainSplit expected = plainSplit(source);
    try {
        const QList<VskStatement> statements = vskSplit(source);
        VESK_FUZZ_CHECK(expected.unclosedLine == 0);
        // Line numbers and texts must both match, so indentation, comment and CR handling must
        // agree with plainSplit.
        VESK_FUZZ_CHECK(statements == expected.statements);
        int previous = 0;
        for (const VskStatement &s : statements) {
            VESK_FUZZ_CHECK(s.line > previous);
            VESK_FUZZ_CHECK(!s.text.isEmpty() && !vskIsOpen(s.text));
            // previous becomes the last line the statement spans, so the next one must start
            // strictly after it.
            previous = s.line + int(s.text.count(u'\n'));
        }
    } catch (const VeskException &e) {
        VESK_FUZZ_CHECK(expected.unclosedLine > 0);
        VESK_FUZZ_CHECK(e.message() ==
                        QStringLiteral("line %1: this command opens a { or [ that is never closed")
                            .arg(expected.unclosedLine));
    }
    return 0;
}

} // namespace vesk::fuzz
