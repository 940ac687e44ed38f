/*
 * Tests the .vsk script helpers. vskIsOpen tells whether a command still has an unclosed { or [.
 * vskSplit cuts a file into statements, each tagged with the line it starts on, and keeps joining
 * lines while the command's brackets are open. The cases pin down which brackets count, how quotes
 * hide them, how comments, blank lines and line endings are handled, and the error for a command
 * never closed.
 */
#include "protocol/vesk_exception.h"
#include "protocol/vsk.h"

#include <QTest>

using namespace vesk;

class VskTest : public QObject {
    Q_OBJECT
private slots:
    // A bracket opens only at the start, after white space, or after ( or a comma. Glued to a
    // word, right after a closed value, or inside a quoted word it does not count. A brace inside
    // a JSON string is ignored, even behind an escaped quote.
    void openBrackets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::newRow("object left open") << "put a {\"x\": 1" << true;
        QTest::newRow("object closed") << "put a {\"x\": 1}" << false;
        QTest::newRow("brace inside a JSON string") << "put a {\"x\": \"}\"" << true;
        QTest::newRow("escaped quote inside a JSON string") << "put a {\"x\": \"\\\"}\"" << true;
        QTest::newRow("brace glued to a word") << "keys user:{" << false;
        QTest::newRow("brace inside a quoted word") << "query 'a {'" << false;
        QTest::newRow("array after white space") << "count where tags = [" << true;
        QTest::newRow("lone brace") << "{" << true;
        QTest::newRow("bracket right after a closed value") << "[1][" << false;
        QTest::newRow("bracket after a closed value and a space") << "[1] [" << true;
        // Any closer ends the innermost open bracket, so [1} counts as closed.
        QTest::newRow("closing kinds are not matched") << "[1}" << false;
        QTest::newRow("after a parenthesis") << "f([" << true;
        QTest::newRow("after a comma") << "a,{" << true;
        // An unclosed quote on its own does not keep the command open.
        QTest::newRow("unclosed quote alone") << "put \"a" << false;
        QTest::newRow("no-break space counts as white space") << QString("put\u00A0{") << true;
    }
    void openBrackets() {
        QFETCH(QString, text);
        QFETCH(bool, open);
        QCOMPARE(vskIsOpen(text), open);
    }

    // Statements carry the line they start on: 2, 4 and 8 here. Inside a joined statement CRLF
    // becomes LF, continuation lines keep their indentation, and a # line stays in the statement
    // rather than being a comment.
    void splitsAFileIntoStatements() {
        const QString source =
            "# seed\r\nput a 1\r\n\r\n  put b {\r\n  \"x\": [1,\r\n# not a comment\r\n2]}\r\nstats";
        const QList<VskStatement> got = vskSplit(source);
        const QList<VskStatement> want{
            {2, "put a 1"},
            {4, "put b {\n  \"x\": [1,\n# not a comment\n2]}"},
            {8, "stats"},
        };
        QCOMPARE(got, want);
    }

    void commentsAndWhatIsNotOne() {
        // A line is a comment only when its first non-blank text is # or --. A later -- or # stays
        // in the statement, and a line of only spaces and tabs is skipped.
        const QList<VskStatement> got =
            vskSplit("-- header\n   # indented\nstats -- x\nkeys # all\n \t \n");
        QCOMPARE(got, (QList<VskStatement>{{3, "stats -- x"}, {4, "keys # all"}}));
    }

    void keepsTrailingSpaceAndLoneCarriageReturns() {
        QCOMPARE(vskSplit("  get a  \nget b\rc"),
                 (QList<VskStatement>{{1, "get a  "}, {2, "get b\rc"}}));
    }

    void unclosedCommandNamesItsFirstLine() {
        try {
            vskSplit("stats\nput a {\n\"x\": 1\n");
            QFAIL("an unclosed command was accepted");
        } catch (const VeskException &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("line 2: this command opens a { or [ that is never closed"));
        }
    }

    void emptyFileHasNoStatements() { QVERIFY(vskSplit("").isEmpty()); }
};

QTEST_GUILESS_MAIN(VskTest)
#include "vsk_test.moc"
