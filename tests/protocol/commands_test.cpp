/*
 * Checks the protocol layer's text helpers against tables of rows. The helpers cover splitting a
 * command reply into marked lines, trimming known prefixes off error text, quoting a value,
 * telling local hosts from remote ones, and formatting and comparing certificate fingerprints.
 * Each _data slot lists rows, and QTest runs the slot of the same name once per row.
 */
#include "protocol/addresses.h"
#include "protocol/commands.h"
#include "protocol/vesk_exception.h"

#include <QTest>

using namespace vesk;

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Each reply line starts with a one-character marker that parse drops from the text. A leading
    // - makes the line an error line, and a trailing newline adds no empty line.
    void execReplies_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("line, error line, empty last line")
            << "+OK\n-Error: no such key\n"
            << QStringList{"OK", "Error: no such key"} << false << "Error: no such key";
        QTest::newRow("any marker but - is ordinary")
            << "*a\n b\n+c" << QStringList{"a", "b", "c"} << true << "";
        QTest::newRow("empty reply") << "" << QStringList{} << true << "";
        QTest::newRow("two error lines in order")
            << "-Error: one\n+mid\n-Error: two" << QStringList{"Error: one", "mid", "Error: two"}
            << false << "Error: one\nError: two";
        // The two blank lines vanish, while a bare - survives as an empty error line. So ok() is
        // false even though errorText() comes out empty: an empty error text alone does not mean
        // success.
        QTest::newRow("blank lines skipped, marker only kept as empty text")
            << "\n\n-\n+x" << QStringList{"", "x"} << false << "";
    }
    void execReplies() {
        QFETCH(QString, payload);
        QFETCH(QStringList, texts);
        QFETCH(bool, ok);
        QFETCH(QString, errorText);
        const ExecResult r = ExecResult::parse(payload);
        QStringList got;
        for (const auto &l : r.lines)
            got << l.text;
        QCOMPARE(got, texts);
        QCOMPARE(r.ok(), ok);
        QCOMPARE(r.errorText(), errorText);
        // text() must equal the kept line texts joined by newlines, whatever markers they had.
        QCOMPARE(r.text(), texts.join('\n'));
    }

    // withoutPermissionDenied strips only a leading "permission denied: ". cleanError strips a
    // leading "Error: " and then that prefix. Both match case-sensitively, only at the very start,
    // and only on the first line.
    void cleaning_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("cleanError");
        QTest::newRow("permission prefix") << "permission denied: admins only"
                                           << "admins only"
                                           << "admins only";
        QTest::newRow("error prefix") << "Error: no such key"
                                      << "Error: no such key"
                                      << "no such key";
        QTest::newRow("both prefixes") << "Error: permission denied: no"
                                       << "Error: permission denied: no"
                                       << "no";
        QTest::newRow("only at the very start") << " Error: x"
                                                << " Error: x"
                                                << " Error: x";
        QTest::newRow("case matters") << "error: x"
                                      << "error: x"
                                      << "error: x";
        QTest::newRow("only the first line loses its prefix") << "Error: one\nError: two"
                                                              << "Error: one\nError: two"
                                                              << "one\nError: two";
    }
    void cleaning() {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QFETCH(QString, cleanError);
        QCOMPARE(withoutPermissionDenied(text), clean);
        QCOMPARE(vesk::cleanError(text), cleanError);
        // A second pass over the cleaned text must give what a pass over the expected string
        // gives.
        QCOMPARE(vesk::cleanError(vesk::cleanError(text)), vesk::cleanError(cleanError));
    }

    // Double quotes are the default, and single quotes are used only when the value holds a double
    // quote. Backslashes are copied as they are, since nothing is escaped.
    void quoting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "travel.paris"
                               << "\"travel.paris\"";
        QTest::newRow("double quote inside") << "say \"hi\""
                                             << "'say \"hi\"'";
        QTest::newRow("single quote inside") << "it's"
                                             << "\"it's\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("nothing escaped") << "a\\b"
                                         << "\"a\\b\"";
    }
    void quoting() {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(quote(value), quoted);
    }

    // With no escaping, a value holding both quote characters has no quoted form, so quote throws.
    // The message is checked word for word.
    void bothQuotesAreRefused() {
        try {
            quote("it's \"x\"");
            QFAIL("accepted both quote characters");
        } catch (const VeskException &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("This text cannot contain both \" and ' characters."));
        }
    }

    void localHosts_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("capitals and blanks") << "  LOCALHOST " << true;
        QTest::newRow("loopback range") << "127.10.0.1" << true;
        QTest::newRow("ipv6 loopback") << "::1" << true;
        QTest::newRow("bracketed ipv6 loopback") << "[::1]" << true;
        QTest::newRow("any address") << "0.0.0.0" << false;
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << false;
        QTest::newRow("a name") << "myhost" << false;
        QTest::newRow("localhost as a prefix") << "localhost.example.org" << false;
    }
    void localHosts() {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(isLocalHost(host), local);
    }

    void fingerprintForm() {
        const QString fp = certificateFingerprint(QByteArray("\x00\x01", 2));
        // 32 digest bytes at two hex digits each give 64 characters, and the 31 colons between
        // them make 95.
        QCOMPARE(fp.size(), 95);
        QCOMPARE(fp.count(u':'), 31);
        QCOMPARE(fp, fp.toUpper());
        // SHA-256 of the two bytes 00 01, with leading zeros kept.
        QVERIFY(fp.startsWith("B4:13:F4:7D"));
    }

    void fingerprintComparison_data() {
        const QString fp = certificateFingerprint("certificate");
        QTest::addColumn<QString>("computed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << fp << fp << true;
        QTest::newRow("stored lower case without colons") << fp << fp.toLower().remove(':') << true;
        QTest::newRow("stored with blanks") << fp << " " + fp + " \n" << true;
        QTest::newRow("other") << fp << certificateFingerprint("other") << false;
        // A computed value shorter than a full fingerprint never matches, even itself. Two empty
        // strings do not match either, so an empty stored pin never passes.
        QTest::newRow("computed too short") << fp.left(20) << fp.left(20) << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
    }
    void fingerprintComparison() {
        QFETCH(QString, computed);
        QFETCH(QString, stored);
        QFETCH(bool, same);
        QCOMPARE(sameFingerprint(computed, stored), same);
    }
};

QTEST_GUILESS_MAIN(CommandsTest)
#include "commands_test.moc"
