// Keys and values: put, get, del and scan as JSON calls, and the shell's
// commands for them.

#include "devserver_test_helpers.h"

#include <QDateTime>
#include <QTimeZone>

// Each test function, and each row of a data-driven one, runs against a new server and client,
// because QTest calls init before and cleanup after each; rows can therefore all use the key "k"
// and count on an empty store.
class DevServerData : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedValuesAreStoredInCanonicalForm_data();
    void typedValuesAreStoredInCanonicalForm();
    void badValuesAreRefused_data();
    void badValuesAreRefused();
    void putModes_data();
    void putModes();
    void expiryIsSetKeptAndCleared();
    void deleteRemovesAndRefusesMissingKeys();
    void scanMatchesPatterns_data();
    void scanMatchesPatterns();
    void scanLimitTruncates();
    void shellWritesAndReads();
    void shellRenamesWithBackticks_data();
    void shellRenamesWithBackticks();
    void shellQueriesWithQuotedValues_data();
    void shellQueriesWithQuotedValues();
    void shellKeysListsAndCounts();

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DevServerRawClient> m_client;
};

// The server takes a free port; the client names no account, so it acts as the loopback
// administrator.
void DevServerData::init() {
    m_server = startDevServer();
    m_client = connectClient(*m_server);
}

// The client goes first, so its connection closes while the server still exists.
void DevServerData::cleanup() {
    m_client.reset();
    m_server.reset();
}

// Reads ISO text without a zone as this machine's local time and writes it in UTC with a trailing
// Z: in a zone one hour ahead of UTC, "2026-10-27T14:30:00" becomes "2026-10-27T13:30:00Z". The
// local-time row's expectation depends on the machine's zone, so it is computed instead of written
// out.
static QString localToUtc(const QString &localText) {
    const QDateTime local = QDateTime::fromString(localText, Qt::ISODate);
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + 'Z';
}

// Each row: the declared type, the JSON value sent, and the JSON value get must return. Number
// text is trimmed and parsed, "42" coming back as 42 and "1e3" as 1000.0; Base64 is trimmed; an
// offset datetime moves to UTC, so 15:30+02:00 becomes 13:30Z; a time without seconds gains ":00".
void DevServerData::typedValuesAreStoredInCanonicalForm_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sent");   // JSON
    QTest::addColumn<QString>("stored"); // JSON
    QTest::newRow("string keeps its spaces") << "string"
                                             << R"("  hi  ")"
                                             << R"("  hi  ")";
    QTest::newRow("number text becomes an integer") << "number"
                                                    << R"("42")"
                                                    << "42";
    QTest::newRow("number text with spaces") << "number"
                                             << R"(" -3.5 ")"
                                             << "-3.5";
    QTest::newRow("number with exponent") << "number"
                                          << R"("1e3")"
                                          << "1000.0";
    QTest::newRow("number sent as a number") << "number"
                                             << "7"
                                             << "7";
    QTest::newRow("boolean") << "boolean"
                             << "true"
                             << "true";
    QTest::newRow("null") << "null"
                          << "null"
                          << "null";
    QTest::newRow("array") << "array"
                           << "[1,\"a\"]"
                           << "[1,\"a\"]";
    QTest::newRow("object keeps member order") << "object"
                                               << R"({"z":1,"a":2})"
                                               << R"({"z":1,"a":2})";
    QTest::newRow("bytes") << "bytes"
                           << R"(" SGVsbG8= ")"
                           << R"("SGVsbG8=")";
    QTest::newRow("date") << "date"
                          << R"("2026-10-27")"
                          << R"("2026-10-27")";
    QTest::newRow("datetime in UTC") << "datetime"
                                     << R"("2026-10-27T13:30:00Z")"
                                     << R"("2026-10-27T13:30:00Z")";
    QTest::newRow("datetime with an offset") << "datetime"
                                             << R"("2026-10-27T15:30:00+02:00")"
                                             << R"("2026-10-27T13:30:00Z")";
    // A space instead of T and a missing seconds field are both accepted here.
    QTest::newRow("datetime without zone is local time")
        << "datetime"
        << R"("2026-10-27 14:30")" << QString("\"%1\"").arg(localToUtc("2026-10-27T14:30:00"));
    QTest::newRow("time without seconds") << "time"
                                          << R"("08:00")"
                                          << R"("08:00:00")";
    QTest::newRow("time with milliseconds") << "time"
                                            << R"("08:00:01.250")"
                                            << R"("08:00:01.250")";
}

void DevServerData::typedValuesAreStoredInCanonicalForm() {
    QFETCH(QString, type);
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    // The value is parsed from the row's text, so it reaches the server as real JSON, not as a
    // string holding JSON.
    const json::object put = m_client->api({{"op", "put"},
                                            {"key", "k"},
                                            {"type", type.toStdString()},
                                            {"value", json::parse(sent.toStdString())}});
    QVERIFY2(errorOf(put).isEmpty(), qPrintable(errorOf(put)));
    const json::object got = m_client->api({{"op", "get"}, {"key", "k"}});
    QCOMPARE(got.at("found"), json::value(true));
    QCOMPARE(member(got, "type"), type);
    // Compared as parsed JSON values, so spacing in the row's text does not matter.
    QCOMPARE(got.at("value"), json::parse(stored.toStdString()));
    // Only array and object values report a true msgpack flag; every other type reports false.
    QCOMPARE(got.at("msgpack").as_bool(), type == "array" || type == "object");
    // A put without ttl leaves no expiry, so get has no ttl member.
    QVERIFY(!got.contains("ttl"));
    // integer gives -1 for a missing or non-numeric member, so this also proves the modified stamp
    // is present.
    QVERIFY(integer(got, "modified") > 1700000000);
}

// Each row is a whole request and a text the error must contain; some rows give only part of the
// message.
void DevServerData::badValuesAreRefused_data() {
    QTest::addColumn<QString>("request"); // JSON
    QTest::addColumn<QString>("error");
    QTest::newRow("number that is not one")
        << R"({"op":"put","key":"k","type":"number","value":"abc"})"
        << R"(Error: "abc" is not a number)";
    QTest::newRow("empty number") << R"({"op":"put","key":"k","type":"number","value":""})"
                                  << R"(Error: "" is not a number)";
    QTest::newRow("infinite number") << R"({"op":"put","key":"k","type":"number","value":"inf"})"
                                     << "is not a number";
    QTest::newRow("bytes not Base64")
        << R"({"op":"put","key":"k","type":"bytes","value":"not base64!"})"
        << "Error: bytes are written in Base64";
    QTest::newRow("month 13") << R"({"op":"put","key":"k","type":"date","value":"2026-13-01"})"
                              << R"(Error: "2026-13-01" is not a date)";
    QTest::newRow("February 30") << R"({"op":"put","key":"k","type":"date","value":"2026-02-30"})"
                                 << "is not a date";
    QTest::newRow("datetime in words")
        << R"({"op":"put","key":"k","type":"datetime","value":"yesterday"})"
        << "is not a date and time";
    QTest::newRow("hour 25") << R"({"op":"put","key":"k","type":"time","value":"25:00"})"
                             << R"(Error: "25:00" is not a time)";
    QTest::newRow("string that is a number")
        << R"({"op":"put","key":"k","type":"string","value":5})"
        << "Error: a string value is sent as a JSON string";
    QTest::newRow("array that is an object")
        << R"({"op":"put","key":"k","type":"array","value":{}})"
        << "Error: an array value";
    QTest::newRow("unknown type") << R"({"op":"put","key":"k","type":"blob","value":"x"})"
                                  << R"(Error: unknown type "blob")";
    QTest::newRow("no value") << R"({"op":"put","key":"k","type":"string"})"
                              << R"(Error: the member "value" is missing)";
    QTest::newRow("no key") << R"({"op":"put","value":1})"
                            << R"(Error: the member "key" is missing)";
    QTest::newRow("key with a space") << R"({"op":"put","key":"a b","value":1})"
                                      << "Error: a key name cannot contain spaces";
    QTest::newRow("key with a backtick") << R"({"op":"put","key":"a`b","value":1})"
                                         << "Error: a key name cannot contain";
    QTest::newRow("empty key") << R"({"op":"put","key":"","value":1})"
                               << "Error: a key name cannot be empty";
    QTest::newRow("negative ttl") << R"({"op":"put","key":"k","value":1,"ttl":-1})"
                                  << "Error: \"ttl\" counts seconds";
    QTest::newRow("unknown mode") << R"({"op":"put","key":"k","value":1,"mode":"merge"})"
                                  << R"(Error: unknown mode "merge")";
    QTest::newRow("get without key") << R"({"op":"get"})"
                                     << R"(Error: the member "key" is missing)";
}

void DevServerData::badValuesAreRefused() {
    QFETCH(QString, request);
    QFETCH(QString, error);
    const json::object answer = m_client->api(json::parse(request.toStdString()).as_object());
    QVERIFY2(errorOf(answer).contains(error), qPrintable(errorOf(answer)));
    // Whatever was refused, nothing was written: the store is new for this row, so a key "k" could
    // only have come from this request.
    QCOMPARE(m_client->api({{"op", "get"}, {"key", "k"}}).at("found"), json::value(false));
}

// exists says whether k is written before the put under test; an empty mode means the request
// carries no mode member at all.
void DevServerData::putModes_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("error");
    QTest::newRow("create a new key") << false << "create"
                                      << "";
    QTest::newRow("create over a key") << true << "create"
                                       << R"(Error: the key "k" already exists)";
    QTest::newRow("update a key") << true << "update"
                                  << "";
    QTest::newRow("update a missing key") << false << "update"
                                          << R"(Error: no such key "k")";
    QTest::newRow("no mode writes either way") << false << ""
                                               << "";
}

void DevServerData::putModes() {
    QFETCH(bool, exists);
    QFETCH(QString, mode);
    QFETCH(QString, error);
    if (exists)
        m_client->api({{"op", "put"}, {"key", "k"}, {"value", "old"}});
    json::object request{{"op", "put"}, {"key", "k"}, {"type", "string"}, {"value", "new"}};
    if (!mode.isEmpty())
        request["mode"] = mode.toStdString();
    const json::object answer = m_client->api(request);
    QCOMPARE(errorOf(answer), error);
    const json::object got = m_client->api({{"op", "get"}, {"key", "k"}});
    // On success created is true exactly when the key was new, and the value is replaced; on
    // refusal the store is unchanged, so a missing key stays missing and an existing one keeps
    // "old".
    if (error.isEmpty()) {
        QCOMPARE(answer.at("created").as_bool(), !exists);
        QCOMPARE(member(got, "value"), QString("new"));
    } else {
        QCOMPARE(got.at("found").as_bool(), exists);
        if (exists)
            QCOMPARE(member(got, "value"), QString("old"));
    }
}

void DevServerData::expiryIsSetKeptAndCleared() {
    // Each call is a fresh get; integer gives -1 when the answer has no ttl member.
    const auto ttlOf = [this] {
        return integer(m_client->api({{"op", "get"}, {"key", "k"}}), "ttl");
    };
    m_client->api({{"op", "put"}, {"key", "k"}, {"value", 1}, {"mode", "create"}, {"ttl", 3600}});
    // Two separate reads, each allowed up to 100 seconds below the 3600 given.
    QVERIFY(ttlOf() > 3500 && ttlOf() <= 3600);
    // A save without "ttl" keeps the expiry.
    m_client->api({{"op", "put"}, {"key", "k"}, {"value", 2}, {"mode", "update"}});
    QVERIFY(ttlOf() > 3500);
    // 0 means the key never expires.
    m_client->api({{"op", "put"}, {"key", "k"}, {"value", 2}, {"mode", "update"}, {"ttl", 0}});
    // -1 here means the ttl member is absent.
    QCOMPARE(ttlOf(), qint64(-1));
    const json::object listed = m_client->api({{"op", "scan"}, {"pattern", "k"}});
    // scan's rows also drop ttl once the key never expires.
    QVERIFY(!listed.at("keys").as_array().at(0).as_object().contains("ttl"));
}

// The second del of the same key is refused with an error naming it.
void DevServerData::deleteRemovesAndRefusesMissingKeys() {
    m_client->api({{"op", "put"}, {"key", "k"}, {"value", 1}});
    QVERIFY(errorOf(m_client->api({{"op", "del"}, {"key", "k"}})).isEmpty());
    QCOMPARE(m_client->api({{"op", "get"}, {"key", "k"}}).at("found"), json::value(false));
    QCOMPARE(errorOf(m_client->api({{"op", "del"}, {"key", "k"}})),
             QString(R"(Error: no such key "k")"));
}

// Keys come back sorted as text, so "user:10" comes before "user:2". The ? wildcard matches é,
// which is two bytes in UTF-8, so matching counts characters. "*:1*" needs ":1" somewhere, which
// leaves out "user:2" and "user:é".
void DevServerData::scanMatchesPatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("everything") << "*"
                                << QStringList{"order:1", "user:1", "user:10", "user:2", "user:é"};
    QTest::newRow("prefix") << "user:*" << QStringList{"user:1", "user:10", "user:2", "user:é"};
    QTest::newRow("one character") << "user:?" << QStringList{"user:1", "user:2", "user:é"};
    QTest::newRow("contains") << "*:1*" << QStringList{"order:1", "user:1", "user:10"};
    QTest::newRow("exact key") << "user:10" << QStringList{"user:10"};
    QTest::newRow("nothing") << "nope:*" << QStringList{};
}

void DevServerData::scanMatchesPatterns() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, keys);
    // Written out of order, so the expected lists test the server's sorting.
    for (const char *key : {"user:1", "user:2", "user:10", "user:é", "order:1"})
        m_client->api({{"op", "put"}, {"key", key}, {"value", "v"}});
    const json::object answer =
        m_client->api({{"op", "scan"}, {"pattern", pattern.toStdString()}, {"limit", 1000}});
    QCOMPARE(keysOf(answer.at("keys").as_array()), keys);
    QCOMPARE(integer(answer, "total"), qint64(keys.size()));
    QCOMPARE(answer.at("truncated"), json::value(false));
}

// Five keys k0 to k4, each with a ten-character value and a 600-second expiry; with limit 2 only
// k0 and k1 come back, yet total still counts 5 and truncated is true.
void DevServerData::scanLimitTruncates() {
    for (int i = 0; i < 5; ++i)
        m_client->api({{"op", "put"},
                       {"key", "k" + std::to_string(i)},
                       {"value", std::string(10, 'x')},
                       {"ttl", 600}});
    const json::object answer = m_client->api({{"op", "scan"}, {"pattern", "k*"}, {"limit", 2}});
    const json::array &rows = answer.at("keys").as_array();
    QCOMPARE(keysOf(rows), (QStringList{"k0", "k1"}));
    QCOMPARE(integer(answer, "total"), qint64(5));
    QCOMPARE(answer.at("truncated"), json::value(true));
    // Each scan row carries the value's type, its size (10 for the ten x characters) and its
    // remaining ttl.
    const json::object &row = rows.at(0).as_object();
    QCOMPARE(member(row, "type"), QString("string"));
    QCOMPARE(integer(row, "size"), qint64(10));
    QVERIFY(integer(row, "ttl") > 590);
}

void DevServerData::shellWritesAndReads() {
    // The shell's put takes JSON across several lines; each reply line starts with + on success or
    // - on error.
    QCOMPARE(m_client->exec("put user:1 {\"name\": \"Ann\",\n  \"tags\": [1,\n 2]}"),
             QStringList{"+OK"});
    // get pretty-prints the stored document with two spaces per level, one reply line per output
    // line.
    QCOMPARE(m_client->exec("get user:1"),
             (QStringList{"+{", "+  \"name\": \"Ann\",", "+  \"tags\": [", "+    1,", "+    2",
                          "+  ]", "+}"}));
    // "as date" picks the type and "ttl 60" the expiry, both checked back through the JSON call.
    QCOMPARE(m_client->exec("put when \"2026-10-27\" as date ttl 60"), QStringList{"+OK"});
    const json::object when = m_client->api({{"op", "get"}, {"key", "when"}});
    QCOMPARE(member(when, "type"), QString("date"));
    QVERIFY(integer(when, "ttl") > 0);
    // The shell's message adds examples after the text the JSON call gives.
    QCOMPARE(m_client->exec("put n \"x\" as number"),
             QStringList{"-Error: \"x\" is not a number (e.g. 42 or 3.14)"});
    // del treats each key on its own: the missing key yields an error line, and the count still
    // reports the one key deleted.
    QCOMPARE(m_client->exec("del user:1 nothing"),
             (QStringList{"-Error: no such key \"nothing\"", "+deleted 1 keys"}));
    QCOMPARE(m_client->exec("get user:1"), QStringList{"-Error: no such key \"user:1\""});
}

// keys is the full list after the command; every refused rename leaves a and b as they were.
void DevServerData::shellRenamesWithBackticks_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("reply");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("rename") << "change `a` to `c`" << QStringList{"+renamed a to c"}
                            << QStringList{"b", "c"};
    QTest::newRow("to an existing key")
        << "change `a` to `b`" << QStringList{"-Error: the key \"b\" already exists"}
        << QStringList{"a", "b"};
    QTest::newRow("a missing key")
        << "change `z` to `y`" << QStringList{"-Error: no such key \"z\""} << QStringList{"a", "b"};
    QTest::newRow("to a name with a space")
        << "change `a` to `x y`"
        << QStringList{"-Error: a key name cannot contain spaces, backticks or control characters"}
        << QStringList{"a", "b"};
    QTest::newRow("without to") << "change `a` `c`"
                                << QStringList{"-Error: usage: change `KEY` to `NEW NAME`"}
                                << QStringList{"a", "b"};
}

void DevServerData::shellRenamesWithBackticks() {
    QFETCH(QString, command);
    QFETCH(QStringList, reply);
    QFETCH(QStringList, keys);
    // a holds an object and an expiry, so a rename can be checked for keeping both.
    m_client->api(
        {{"op", "put"}, {"key", "a"}, {"value", json::parse(R"({"x":1})")}, {"ttl", 600}});
    m_client->api({{"op", "put"}, {"key", "b"}, {"value", 2}});
    QCOMPARE(m_client->exec(command), reply);
    // scan without a pattern lists every key.
    QCOMPARE(keysOf(m_client->api({{"op", "scan"}}).at("keys").as_array()), keys);
    if (keys.contains("c")) {
        const json::object moved = m_client->api({{"op", "get"}, {"key", "c"}});
        QCOMPARE(moved.at("value"), json::parse(R"({"x":1})"));
        QVERIFY2(integer(moved, "ttl") > 0, "a rename keeps the expiry");
    }
}

// Each command filters the documents under q:* by the member after the dot. "it's" puts a single
// quote inside double quotes, and the next row wraps double quotes in single ones; n >= 2 matches
// q:2 and q:3, n<2 only q:1. The listing shows the first two of three matches plus a footer with
// the counts.
void DevServerData::shellQueriesWithQuotedValues_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("reply");
    QTest::newRow("double quotes") << "count where q:*.says = \"it's\"" << QStringList{"+1"};
    QTest::newRow("single quotes around a double quote")
        << "count where q:*.says = 'say \"hi\"'" << QStringList{"+1"};
    QTest::newRow("bare word") << "count where q:*.says = plain" << QStringList{"+1"};
    QTest::newRow("a number") << "count where q:*.n >= 2" << QStringList{"+2"};
    QTest::newRow("no spaces around the comparison") << "count where q:*.n<2" << QStringList{"+1"};
    QTest::newRow("listing with a limit")
        << "get where q:*.n > 0 limit 2"
        << QStringList{"+q:1 {\"says\": \"it's\", \"n\": 1}",
                       "+q:2 {\"says\": \"say \\\"hi\\\"\", \"n\": 2}",
                       "+(2 of 3 documents shown)"};
    QTest::newRow("nothing matches")
        << "get where q:*.n > 5" << QStringList{"+(no document matches)"};
}

void DevServerData::shellQueriesWithQuotedValues() {
    QFETCH(QString, command);
    QFETCH(QStringList, reply);
    // Three documents with n 1, 2 and 3; the backslashes in q:2 are JSON escapes inside the raw
    // string.
    m_client->exec(R"(put q:1 {"says": "it's", "n": 1})");
    m_client->exec(R"(put q:2 {"says": "say \"hi\"", "n": 2})");
    m_client->exec(R"(put q:3 {"says": "plain", "n": 3})");
    QCOMPARE(m_client->exec(command), reply);
}

// item:0 to item:2 hold the numbers 0 to 2. Without a pattern keys lists everything; a limit below
// the match count adds a "(N of M keys shown)" footer; no match gives a message naming the
// pattern; and the command name is read regardless of case, with a quoted pattern working like a
// bare one.
void DevServerData::shellKeysListsAndCounts() {
    for (int i = 0; i < 3; ++i)
        m_client->exec(QString("put item:%1 %1").arg(i));
    QCOMPARE(m_client->exec("keys item:* limit 2"),
             (QStringList{"+item:0", "+item:1", "+(2 of 3 keys shown)"}));
    QCOMPARE(m_client->exec("keys limit 1"), (QStringList{"+item:0", "+(1 of 3 keys shown)"}));
    QCOMPARE(m_client->exec("keys nothing:*"), QStringList{"+(no key matches nothing:*)"});
    QCOMPARE(m_client->exec("KEYS 'item:2'"), QStringList{"+item:2"});
}

QTEST_GUILESS_MAIN(DevServerData)
#include "tst_devserver_data.moc"
