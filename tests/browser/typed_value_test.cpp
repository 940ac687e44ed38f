// The ten kinds of value and the two conversions between what the server
// sends and the text a user edits: what each kind sends for a text, which
// texts it refuses and with what message, what a value that arrives reads
// as, and which kinds a server of each version offers.

#include "devserver/dev_server.h"
#include "protocol/json_typed.h"
#include "screens/browser/typed_value.h"
#include "state/session_fixture.h"
#include "theme.h"
#include "theme_kinds.h"

#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace bj = json::bj;

namespace {

// The wire value as compact JSON, so a row can say exactly what is sent.
QString wire(const bj::value &value) {
    // Tests compare this text rather than values, so a difference in how a number is written shows
    // up as a failure; for example, 2.5 arriving and going out as 2.5E0 in the unedited-save rows.
    return QString::fromUtf8(json::encode(value));
}

// Turns a row's JSON column into the value that valueToText reads. Rows only hold well-formed JSON
// here.
bj::value parsed(const QString &jsonText) {
    return json::parse(jsonText.toUtf8());
}

// An object text whose one string member holds `inner` at `at` characters
// from the start of the text, filled up with x before it: long texts reach
// the parser in pieces, and a piece may end anywhere.
QString objectWith(const QString &inner, qsizetype at) {
    // The opening is seven characters, so `at` must be at least 7. With at = 16383 the text gets
    // 16376 x characters, and `inner` begins at index 16383. Positions count QString units, so an
    // emoji takes two of them.
    const QString open = QStringLiteral("{\"a\": \"");
    return open + QString(at - open.size(), u'x') + inner + QStringLiteral("\"}");
}

// What the whole text, converted to UTF-8 at once, parses as: the value, or
// the reason it does not.
QString wholeTextOutcome(const QString &text) {
    // The reference outcome for the long-text rows. The text is converted to UTF-8 in one step and
    // parsed in one call. A failure gets the same "Invalid JSON: " prefix that textToValue puts on
    // its parse faults, so either outcome can be compared as plain text.
    QString reason;
    const std::optional<bj::value> value = json::parseTyped(QByteArrayView(text.toUtf8()), reason);
    return value ? wire(*value) : QStringLiteral("Invalid JSON: ") + reason;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows, and its
// namesake fetches them one row at a time with QFETCH.
class TypedValueTest : public QObject {
    Q_OBJECT

private slots:
    // The order is part of the contract: the server-version test takes the first seven or all ten
    // of this list. isValueKind is case-sensitive, so "String" is refused even though "string" is
    // a kind.
    void kindsComeInTheirFixedOrder() {
        QCOMPARE(valueKinds(), (QStringList{"string", "number", "boolean", "null", "array",
                                            "object", "bytes", "date", "datetime", "time"}));
        for (const QString &kind : valueKinds())
            QVERIFY(isValueKind(kind));
        QVERIFY(!isValueKind(QStringLiteral("String")));
        QVERIFY(!isValueKind(QStringLiteral("vector")));
    }

    // The three temporal kinds share one tone. Null, any name outside the ten, and a wrongly cased
    // name all fall back to Plain.
    void eachKindHasItsTone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<KindTone>("tone");
        QTest::newRow("string reads as text") << "string" << KindTone::Text;
        QTest::newRow("number") << "number" << KindTone::Number;
        QTest::newRow("boolean reads as truth") << "boolean" << KindTone::Truth;
        QTest::newRow("array reads as a list") << "array" << KindTone::List;
        QTest::newRow("object reads as a record") << "object" << KindTone::Record;
        QTest::newRow("bytes read as binary") << "bytes" << KindTone::Binary;
        QTest::newRow("date is a moment") << "date" << KindTone::Moment;
        QTest::newRow("datetime shares the moment") << "datetime" << KindTone::Moment;
        QTest::newRow("time shares the moment") << "time" << KindTone::Moment;
        QTest::newRow("null is plain") << "null" << KindTone::Plain;
        QTest::newRow("a name outside the ten is plain") << "vector" << KindTone::Plain;
        QTest::newRow("names are case-sensitive") << "Object" << KindTone::Plain;
    }
    // Rows with unknown names check that colorOfType also falls back to the Plain colour, not just
    // that toneOfKind does.
    void eachKindHasItsTone() {
        QFETCH(QString, kind);
        QFETCH(KindTone, tone);
        QCOMPARE(toneOfKind(kind), tone);
        // Every tag of a kind is painted through its tone.
        QCOMPARE(colorOfType(kind), colorOfKindTone(tone));
    }

    // The rules these rows fix are as follows. A string goes exactly as typed. A number goes as
    // its trimmed text inside a JSON string. A boolean is true only for "true" once trimmed, and
    // false otherwise. Null ignores the text. Bytes and the three temporal kinds go as trimmed
    // strings without checks. An array or object is parsed as JSON. An unknown kind takes any
    // JSON.
    void textConvertsToTheValueSent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        // A string keeps its surrounding white space, unlike every other kind that sends text.
        QTest::newRow("string keeps its spaces and line breaks") << "string"
                                                                 << "  two words \n"
                                                                 << "\"  two words \\n\"";
        QTest::newRow("empty string") << "string"
                                      << ""
                                      << "\"\"";
        // The string kind never parses, so text shaped like an array still goes as a JSON string.
        QTest::newRow("string that looks like JSON stays text") << "string"
                                                                << "[1]"
                                                                << "\"[1]\"";
        // "  42 " trims to "42" and goes in quotes: the number kind sends a JSON string, not a
        // JSON number.
        QTest::newRow("number goes as its trimmed text") << "number"
                                                         << "  42 "
                                                         << "\"42\"";
        // This text would lose digits as a double. Sending it unparsed leaves the reading of the
        // number to the server.
        QTest::newRow("number is not parsed by the client") << "number"
                                                            << "12345678901234567890.5e-3"
                                                            << "\"12345678901234567890.5e-3\"";
        QTest::newRow("boolean true") << "boolean"
                                      << "true"
                                      << "true";
        // Trimming comes before the comparison, so spaces and line breaks around "true" still give
        // true.
        QTest::newRow("boolean true with spaces around") << "boolean"
                                                         << " true\n"
                                                         << "true";
        // The comparison is case-sensitive: "True" and "TRUE" fall through to false rather than
        // being refused.
        QTest::newRow("boolean with a capital is false") << "boolean"
                                                         << "True"
                                                         << "false";
        QTest::newRow("boolean in capitals is false") << "boolean"
                                                      << "TRUE"
                                                      << "false";
        QTest::newRow("boolean of anything else is false") << "boolean"
                                                           << "yes"
                                                           << "false";
        // No boolean text is ever refused; an empty box simply sends false.
        QTest::newRow("boolean of nothing is false") << "boolean"
                                                     << ""
                                                     << "false";
        QTest::newRow("null whatever the text") << "null"
                                                << "something"
                                                << "null";
        QTest::newRow("null of nothing") << "null"
                                         << ""
                                         << "null";
        // The text is only trimmed, so a value that is not valid base64 would go just the same.
        QTest::newRow("bytes trimmed, not validated") << "bytes"
                                                      << " SGVsbG8= \n"
                                                      << "\"SGVsbG8=\"";
        QTest::newRow("bytes of only spaces are empty") << "bytes"
                                                        << "   "
                                                        << "\"\"";
        QTest::newRow("date trimmed") << "date"
                                      << " 2026-10-27 "
                                      << "\"2026-10-27\"";
        QTest::newRow("datetime in UTC") << "datetime"
                                         << "2026-10-27T13:30:00Z"
                                         << "\"2026-10-27T13:30:00Z\"";
        // The trailing space goes, but the text between is not reformatted or given a zone.
        QTest::newRow("datetime without zone") << "datetime"
                                               << "2026-10-27 14:30 "
                                               << "\"2026-10-27 14:30\"";
        QTest::newRow("time trimmed") << "time"
                                      << "\t08:00:00"
                                      << "\"08:00:00\"";
        QTest::newRow("array parsed") << "array"
                                      << "[\"red\", \"green\"]"
                                      << "[\"red\",\"green\"]";
        QTest::newRow("empty array") << "array"
                                     << "[]"
                                     << "[]";
        // The wire text shows "z" before "a", so parsing keeps the members in the order they were
        // written.
        QTest::newRow("object parsed, member order kept")
            << "object"
            << "{\"z\": 1, \"a\": {\"b\": [true, null]}}"
            << "{\"z\":1,\"a\":{\"b\":[true,null]}}";
        QTest::newRow("object with white space around it") << "object"
                                                           << "\n  {\"name\": \"Orvan\"}  \n\n"
                                                           << "{\"name\":\"Orvan\"}";
        // 9007199254740993 is one more than 2^53 and cannot be held exactly by a double.
        // 18446744073709551615 is 2^64 − 1. Both come out digit for digit, so the parser keeps
        // integers as integers.
        QTest::newRow("large integers keep every digit")
            << "object"
            << "{\"id\": 9007199254740993, \"big\": 18446744073709551615}"
            << "{\"id\":9007199254740993,\"big\":18446744073709551615}";
        QTest::newRow("text outside the Latin alphabet") << "object"
                                                         << "{\"név\": \"Åsa 😀\"}"
                                                         << "{\"név\":\"Åsa 😀\"}";
        // An unknown kind parses the trimmed text as JSON with no check on its shape: " 42 "
        // becomes the JSON number 42.
        QTest::newRow("an unknown kind takes any JSON") << "vector"
                                                        << " 42 "
                                                        << "42";
        QTest::newRow("an unknown kind takes a string literal") << "vector"
                                                                << "\"x\""
                                                                << "\"x\"";
    }
    // textToValue throws on bad text; none of these rows do, so any throw fails the slot.
    void textConvertsToTheValueSent() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(wire(textToValue(kind, text)), sent);
    }

    // Empty or blank text for a number or a temporal kind gets an "Enter a …" message. Arrays and
    // objects must parse and have the right shape. Parse faults give a 1-based line and a column
    // counted in characters.
    void badTextIsRefusedWithItsMessage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("number of nothing") << "number"
                                           << ""
                                           << "Enter a number.";
        QTest::newRow("number of only spaces") << "number"
                                               << " \t\n "
                                               << "Enter a number.";
        QTest::newRow("date of only spaces") << "date"
                                             << "  "
                                             << "Enter a date.";
        QTest::newRow("datetime of nothing") << "datetime"
                                             << ""
                                             << "Enter a datetime.";
        QTest::newRow("time of only spaces") << "time"
                                             << " "
                                             << "Enter a time.";
        // Blank text gets "incomplete JSON" with no position, while text cut off after a value has
        // begun does get one.
        QTest::newRow("array of nothing is not JSON") << "array"
                                                      << ""
                                                      << "Invalid JSON: incomplete JSON";
        QTest::newRow("object of only spaces is not JSON") << "object"
                                                           << "  \n"
                                                           << "Invalid JSON: incomplete JSON";
        QTest::newRow("the fault says where it is")
            << "object"
            << "{\n  \"a\": 1,,\n}"
            << "Invalid JSON: syntax error at line 2, column 10";
        // The fault x is the seventh character. é is two bytes in UTF-8, so a count in bytes would
        // give 8.
        QTest::newRow("columns count characters, not bytes")
            << "object"
            << "{\"é\": x}"
            << "Invalid JSON: syntax error at line 1, column 7";
        // "[1, 2" is five characters, so the fault is placed just past the end, at column 6.
        QTest::newRow("an unfinished array") << "array"
                                             << "[1, 2"
                                             << "Invalid JSON: incomplete JSON at line 1, column 6";
        // Column 4 is the second `{`, the first character after the complete value and its space.
        QTest::newRow("text after the value") << "object"
                                              << "{} {}"
                                              << "Invalid JSON: extra data at line 1, column 4";
        // These texts parse but have the wrong shape, so the shape message replaces any "Invalid
        // JSON" one. A JSON string holding "[1]" is still a string.
        QTest::newRow("an object is not an array") << "array"
                                                   << "{}"
                                                   << "An array is written between [ and ].";
        QTest::newRow("a string is not an array") << "array"
                                                  << "\"[1]\""
                                                  << "An array is written between [ and ].";
        QTest::newRow("an array is not an object") << "object"
                                                   << "[1]"
                                                   << "An object is written between { and }.";
        QTest::newRow("null is not an object") << "object"
                                               << "null"
                                               << "An object is written between { and }.";
        // Even with no shape check, an unknown kind needs JSON: the bare word fails at its first
        // character.
        QTest::newRow("an unknown kind still needs JSON")
            << "vector"
            << "hello"
            << "Invalid JSON: syntax error at line 1, column 1";
        // maxDepth + 1 opening brackets followed by as many closing ones. The fault is reported at
        // the bracket that would open one level past maxDepth, at column maxDepth + 1.
        QTest::newRow("nesting beyond the limit")
            << "array" << QString(json::maxDepth + 1, u'[') + QString(json::maxDepth + 1, u']')
            << QStringLiteral("Invalid JSON: too deep at line 1, column %1")
                   .arg(json::maxDepth + 1);
    }
    // Refusal comes as a thrown ValueFormatError. If textToValue returns instead, QFAIL reports
    // the value it accepted and ends the slot, so the catch runs only on refusal.
    void badTextIsRefusedWithItsMessage() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            const bj::value value = textToValue(kind, text);
            QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(wire(value))));
        } catch (const ValueFormatError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Each row puts a character that needs care where a 16384-character piece ends. This includes
    // surrogate pairs split across the end, lone halves on either side, many pieces, and a late
    // fault. The expected outcome is not written out: it is whatever parsing the whole text at
    // once gives.
    void aLongTextConvertsAsItsWhole_data() {
        QTest::addColumn<QString>("text");
        // With at = piece − 1 the emoji's first half is at index 16383 and its second at 16384.
        // With at = piece the whole pair sits at 16384 and 16385.
        const qsizetype piece = 16 * 1024;
        QTest::newRow("a pair of surrogates across the end of a piece")
            << objectWith(QStringLiteral("\U0001F600 after"), piece - 1);
        QTest::newRow("a pair of surrogates right after it")
            << objectWith(QStringLiteral("\U0001F600"), piece);
        // A lone surrogate is not valid UTF-16. Whatever the one-step conversion makes of it, the
        // piecewise path must make the same.
        QTest::newRow("a lone high surrogate at the end of a piece")
            << objectWith(QString(QChar(0xD83D)) + u'y', piece - 1);
        QTest::newRow("a lone low surrogate at the start of the next")
            << objectWith(QString(QChar(0xDE00)) + u'y', piece);
        // 5 × 16384 + 17 = 81937, so the two-byte é, the emoji and the line break begin well
        // inside the sixth piece.
        QTest::newRow("a text of many pieces")
            << objectWith(QStringLiteral("\u00E9\U0001F600\n"), 5 * piece + 17);
        QTest::newRow("a fault far down a text of many lines")
            << QStringLiteral("[\n") +
                   QStringLiteral("  \"\u00E9\U0001F600 line\",\n").repeated(4000) +
                   QStringLiteral("  1,,\n]");
        // One bracket plus 10000 six-character items gives 60001 characters ending in ", ", so the
        // text ends while another item is still expected.
        QTest::newRow("unfinished after many pieces")
            << QStringLiteral("[") + QStringLiteral("\"x\", ").repeated(10000);
    }
    // The unknown kind "vector" is used so that no shape check stands between the parser and the
    // outcome. A value is compared as wire text and a refusal by its message. If one path accepts
    // while the other refuses, the two texts differ and the row fails.
    void aLongTextConvertsAsItsWhole() {
        QFETCH(QString, text);
        const QString expected = wholeTextOutcome(text);
        try {
            QCOMPARE(wire(textToValue(QStringLiteral("vector"), text)), expected);
        } catch (const ValueFormatError &e) {
            QCOMPARE(e.message(), expected);
        }
    }

    // Rules for the text shown: a string loses its quotes and escapes, and a number takes its
    // shortest form. The null kind always shows empty. Arrays and objects are indented two spaces
    // a level, with empty ones kept on one line. Under a scalar kind, a container shows its JSON
    // and null shows empty.
    void valueReadsAsItsText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value"); // as JSON
        QTest::addColumn<QString>("text");
        QTest::newRow("string without its quotes") << "string"
                                                   << "\"say \\\"hi\\\"\\n\""
                                                   << "say \"hi\"\n";
        QTest::newRow("integer") << "number"
                                 << "42"
                                 << "42";
        QTest::newRow("negative integer") << "number"
                                          << "-7"
                                          << "-7";
        QTest::newRow("largest unsigned integer") << "number"
                                                  << "18446744073709551615"
                                                  << "18446744073709551615";
        // 3.140000 parses to the same double as 3.14, and the shortest text that reads back to it
        // is "3.14".
        QTest::newRow("fraction in its shortest form") << "number"
                                                       << "3.140000"
                                                       << "3.14";
        QTest::newRow("a tenth stays a tenth") << "number"
                                               << "0.1"
                                               << "0.1";
        // A whole double loses its ".0", so it reads the same as the integer 2.
        QTest::newRow("whole double without a fraction") << "number"
                                                         << "2.0"
                                                         << "2";
        QTest::newRow("true") << "boolean"
                              << "true"
                              << "true";
        QTest::newRow("false") << "boolean"
                               << "false"
                               << "false";
        QTest::newRow("null is empty") << "null"
                                       << "null"
                                       << "";
        // The null kind never looks at the value, so even an object shows as an empty box.
        QTest::newRow("null is empty whatever arrives") << "null"
                                                        << "{\"a\": 1}"
                                                        << "";
        QTest::newRow("bytes as they are") << "bytes"
                                           << "\"SGVsbG8=\""
                                           << "SGVsbG8=";
        QTest::newRow("datetime as it is") << "datetime"
                                           << "\"2026-10-27T13:30:00Z\""
                                           << "2026-10-27T13:30:00Z";
        // Each member goes on its own line with a space after the colon.
        QTest::newRow("object of one member takes three lines") << "object"
                                                                << "{\"name\":\"Orvan\"}"
                                                                << "{\n  \"name\": \"Orvan\"\n}";
        QTest::newRow("nesting indents two spaces a level")
            << "object"
            << "{\"a\":[1,{\"b\":null}],\"e\":{},\"f\":[]}"
            << "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"e\": {},\n  "
               "\"f\": []\n}";
        QTest::newRow("empty array") << "array"
                                     << "[]"
                                     << "[]";
        QTest::newRow("array one item a line") << "array"
                                               << "[\"red\",\"green\"]"
                                               << "[\n  \"red\",\n  \"green\"\n]";
        QTest::newRow("an object under a scalar kind shows its JSON") << "string"
                                                                      << "{\"a\":1}"
                                                                      << "{\n  \"a\": 1\n}";
        QTest::newRow("null under a scalar kind is empty") << "string"
                                                           << "null"
                                                           << "";
    }
    // The row's JSON is parsed first, so the value reaches valueToText in the same form a server's
    // value would.
    void valueReadsAsItsText() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(valueToText(kind, parsed(value)), text);
    }

    // What arrives, shown and saved without an edit, is what was stored: an
    // untouched value survives a save whole.
    void anUneditedValueSavesAsItArrived_data() {
        // Each row goes value → text → value. A number comes back as a JSON string of its digits,
        // since the number kind sends text. The other kinds come back as the same JSON.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("string with spaces") << "string"
                                            << "\"  a b  \""
                                            << "\"  a b  \"";
        QTest::newRow("integer goes back as its digits") << "number"
                                                         << "9007199254740993"
                                                         << "\"9007199254740993\"";
        // These seventeen significant digits are the shortest text for this double, so showing it
        // and saving it loses nothing.
        QTest::newRow("double goes back as its shortest text") << "number"
                                                               << "0.30000000000000004"
                                                               << "\"0.30000000000000004\"";
        QTest::newRow("true") << "boolean"
                              << "true"
                              << "true";
        QTest::newRow("false") << "boolean"
                               << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "null"
                              << "null";
        QTest::newRow("nested object")
            << "object"
            << "{\"z\":[1,2.5,{\"q\":\"\\u0001\\\"\\\\\"}],\"a\":{},\"n\":null}"
            // The wire form writes a double with its exponent.
            << "{\"z\":[1,2.5E0,{\"q\":\"\\u0001\\\"\\\\\"}],\"a\":{},\"n\":null}";
        // 0 stays 0 while -1.5e-300 gains the E form, so integers and doubles keep their kind
        // across the trip.
        QTest::newRow("array of mixed items") << "array"
                                              << "[[],{},\"\",0,-1.5e-300,true]"
                                              << "[[],{},\"\",0,-1.5E-300,true]";
        QTest::newRow("bytes") << "bytes"
                               << "\"SGVsbG8=\""
                               << "\"SGVsbG8=\"";
        QTest::newRow("time") << "time"
                              << "\"08:00:00\""
                              << "\"08:00:00\"";
    }
    // valueToText and textToValue are chained with the same kind, just as a value shown and saved
    // without an edit would be.
    void anUneditedValueSavesAsItArrived() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, sent);
        QCOMPARE(wire(textToValue(kind, valueToText(kind, parsed(value)))), sent);
    }

    // Versions below 2 offer the first seven kinds, string to bytes, and so does a version that
    // does not start with a number. Version 2 and above offer all ten. "10.0" shows the major
    // number is compared as a number: compared as text, "10" would sort before "2".
    void aServerOffersTheKindsOfItsVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("offered");
        QTest::newRow("version 1.0") << "1.0" << 7;
        QTest::newRow("version 1.9") << "1.9" << 7;
        QTest::newRow("version not starting with a number") << "beta-2" << 7;
        QTest::newRow("version 2.0.1") << "2.0.1" << 10;
        QTest::newRow("version 10.0") << "10.0" << 10;
    }
    void aServerOffersTheKindsOfItsVersion() {
        QFETCH(QString, version);
        QFETCH(int, offered);
        // The client connects to whatever server.port() reports after listen succeeds.
        DevServer::Options options;
        options.port = 0;
        options.version = version;
        DevServer server(options);
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        // outcomeOf gives the result and a failure text. Both the result and the client it holds
        // must be present before the client is moved into the session.
        auto client =
            outcomeOf(VeskClient::connect(QStringLiteral("127.0.0.1"), server.port(),
                                          QStringLiteral("vesk"), {}, false, std::nullopt, {}));
        QVERIFY2(client.value && *client.value, qPrintable(client.failure));
        // The session takes ownership of the client; from here on it is reached only through the
        // session.
        Session session(std::move(*client.value), QStringLiteral("127.0.0.1"), server.port(),
                        quietTimings());
        // version() is read only after load succeeds; failureOf gives an empty text on success.
        QCOMPARE(failureOf(session.load()), QString());
        QCOMPARE(session.version(), version);
        // The offered kinds are the first of the ten, in the same order.
        QCOMPARE(veskTypesOf(session), valueKinds().first(offered));
        QCOMPARE(veskTypesOf(session.isV2()), valueKinds().first(offered));
        // dispose runs while server is still alive. Locals are destroyed in reverse order, so
        // session goes before server.
        session.dispose();
    }
};

// This builds a main with a non-GUI application object. The moc include follows because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TypedValueTest)
#include "typed_value_test.moc"
