/*
 * Checks the JSON layer through its public functions: parse text, print it with pretty, then
 * compare both the printed string and a reparse of it with the first value. Data rows feed
 * prettyForm. The other slots check the nesting limit, zeros with huge exponents at every offset
 * of a text, and invalid UTF-8 inside a parsed object's string.
 */
#include "protocol/json.h"
#include "protocol/vesk_exception.h"

#include <QTest>

#include <cmath>

using namespace vesk;

class JsonTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs raw JSON with its exact printing, indented two spaces per level. Empty
    // containers print inline and members keep their source order rather than being sorted.
    void prettyForm_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("printed");
        QTest::newRow("empty containers")
            << QByteArray(R"({"a":[],"b":{}})") << "{\n  \"a\": [],\n  \"b\": {}\n}";
        QTest::newRow("member order kept")
            << QByteArray(R"({"z":1,"a":2})") << "{\n  \"z\": 1,\n  \"a\": 2\n}";
        QTest::newRow("nested array")
            << QByteArray(R"([1,[true,null]])") << "[\n  1,\n  [\n    true,\n    null\n  ]\n]";
        // Integers a double cannot hold exactly, and the unsigned and signed 64-bit extremes, must
        // print digit for digit.
        QTest::newRow("64-bit integers exact")
            << QByteArray("[9007199254740993,18446744073709551615,-9223372036854775808]")
            << "[\n  9007199254740993,\n  18446744073709551615,\n  -9223372036854775808\n]";
        // Doubles print in their shortest round-trip form. 2.50 drops its trailing zero, 1e300
        // gains an explicit + in its exponent, and -0.0 keeps its sign.
        QTest::newRow("shortest round-trip doubles")
            << QByteArray("[0.1,1e300,2.50,-0.0]") << "[\n  0.1,\n  1e+300,\n  2.5,\n  -0.0\n]";
        // A whole-valued double keeps its .0, so the reparse in prettyForm yields a double again
        // and the equality check holds.
        QTest::newRow("a double stays a double") << QByteArray("2.0") << "2.0";
        // Bytes above ASCII pass through unescaped, while the newline, U+0001 and the quote come
        // back as escapes.
        QTest::newRow("UTF-8 kept, controls escaped")
            << QByteArray("\"\xc3\xa9\xe2\x82\xac\\n\\u0001\\\"\"")
            << QString::fromUtf8("\"é€\\n\\u0001\\\"\"");
    }
    void prettyForm() {
        QFETCH(QByteArray, input);
        QFETCH(QString, printed);
        const auto value = json::parse(input);
        QCOMPARE(json::pretty(value), printed);
        // Printing must lose no kind or digit: the printed text parses back to a value equal to
        // the first.
        QVERIFY(json::parse(json::pretty(value).toUtf8()) == value);
    }

    void depthLimit() {
        // Exactly maxDepth brackets, each one closed, is the deepest document accepted.
        const QByteArray ok = QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']');
        QCOMPARE(json::parse(ok).kind(), json::bj::kind::array);
        // The text is never closed, yet the error must name the depth, so the depth check has to
        // fire before the end of input is reached.
        const QByteArray deep(100000, '[');
        try {
            json::parse(deep);
            QFAIL("a document deeper than the limit was accepted");
        } catch (const VeskException &e) {
            QVERIFY(e.message().contains("nested more than"));
        }
    }

    // The parser makes NaN of a zero with a huge exponent; it is read as the
    // zero it is, wherever the number stands in the text.
    void aZeroWithAHugeExponentIsZero_data() {
        QTest::addColumn<QByteArray>("zero");
        QTest::newRow("lower-case e") << QByteArray("0e400");
        QTest::newRow("upper-case E, a sign and a fraction") << QByteArray("-0.000E+999");
        QTest::newRow("an exponent written with leading zeros") << QByteArray("0e00309");
    }
    void aZeroWithAHugeExponentIsZero() {
        QFETCH(QByteArray, zero);
        // Every place of the number within 48 bytes of the start: the text is
        // looked through sixteen bytes at a time.
        for (int padding = 0; padding < 48; ++padding) {
            // With padding from 0 to 47 the zero starts at 48 different offsets, and nested in an
            // array and an object it is always followed by more text.
            const QByteArray text = "{\"pad\": \"" + QByteArray(padding, 'x') +
                                    "\", \"deep\": [1, {\"n\": " + zero + "}]}";
            const json::bj::value value = json::parse(text);
            const double n = value.at("deep").at(1).at("n").as_double();
            QVERIFY2(!std::isnan(n) && n == 0.0, text.constData());
        }
        // And the number alone, the whole text.
        QCOMPARE(json::parse(zero).as_double(), 0.0);
    }

    void invalidUtf8IsReplaced() {
        // The lone 0xff byte is not valid UTF-8; converting the string gives one U+FFFD in its
        // place rather than an error.
        const auto value = json::parseObject("{\"k\":\"a\xff\"}");
        QCOMPARE(json::toQString(value.at("k").get_string()), QStringLiteral("a\uFFFD"));
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "json_test.moc"
