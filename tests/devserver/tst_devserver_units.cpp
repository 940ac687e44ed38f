// The server's building blocks on their own, without sockets.

#include "devserver/access_rules.h"
#include "devserver/glob.h"
#include "devserver/lz4_block.h"
#include "devserver/message_pack.h"
#include "devserver/request_frame.h"
#include "devserver/utf8.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <boost/json/parse.hpp>

using namespace devserver;

// Tests the server's building blocks by calling them directly: glob matching, LZ4 block
// compression and decompression, MessagePack encoding, UTF-8 validation, workspace scope matching
// and the request FrameReader. Most slots read a _data table of inputs and expected outcomes and
// compare one function call against it. The frame tests build wire frames with requestFrame and
// feed them to a FrameReader through append, then take complete frames from next and check failed
// and buffered. requestFrame writes a 4-byte big-endian length, a 2-byte big-endian opcode and
// then the payload.
class DevServerUnits : public QObject {
    Q_OBJECT
private slots:
    void glob_data();
    void glob();
    void lz4RoundTrip_data();
    void lz4RoundTrip();
    void lz4RejectsMalformedBlocks_data();
    void lz4RejectsMalformedBlocks();
    void messagePack_data();
    void messagePack();
    void utf8_data();
    void utf8();
    void scopes_data();
    void scopes();
    void frameReaderCutsSplitFrames();
    void frameReaderHoldsOnlyWhatArrived();
    void frameReaderRefusesImpossibleLengths_data();
    void frameReaderRefusesImpossibleLengths();
};

// A pattern must match the whole text: * matches any run of characters, including an empty one,
// and ? matches exactly one character.
void DevServerUnits::glob_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star matches all") << "*"
                                      << "anything:at:all" << true;
    QTest::newRow("star matches empty") << "user:*"
                                        << "user:" << true;
    QTest::newRow("prefix") << "user:*"
                            << "user:42" << true;
    QTest::newRow("other prefix") << "user:*"
                                  << "order:42" << false;
    QTest::newRow("question mark is one character") << "user:?"
                                                    << "user:7" << true;
    QTest::newRow("question mark is not two") << "user:?"
                                              << "user:17" << false;
    QTest::newRow("question mark is a whole UTF-8 character") << "c?fé"
                                                              << "café" << true;
    // The first b the star could stop at is followed by xx, not by the rest of the pattern, so the
    // matcher must try later b positions before it gives up.
    QTest::newRow("star in the middle backtracks") << "a*b*c"
                                                   << "axxbyybzc" << true;
    // The text must end in bc; it ends in xc, so no choice of span for the star fits.
    QTest::newRow("star cannot skip a missing tail") << "a*bc"
                                                     << "axxbxc" << false;
    QTest::newRow("literal without wildcard") << "exact"
                                              << "exact" << true;
    QTest::newRow("literal is not a prefix") << "exact"
                                             << "exactly" << false;
    QTest::newRow("contains") << "*abc*"
                              << "xxabcxx" << true;
}

void DevServerUnits::glob() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // Both strings are passed as UTF-8 bytes from toStdString.
    QCOMPARE(globMatch(pattern.toStdString(), text.toStdString()), matches);
}

void DevServerUnits::lz4RoundTrip_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("shrinks");
    // The fixed seed 7 makes the random bytes the same on every run; random data is not expected
    // to shrink.
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : random)
        c = static_cast<char>(generator.bounded(256));
    QByteArray document;
    // 200 records that share most of their text give the compressor many repeats to match.
    for (int i = 0; i < 200; ++i)
        document += "{\"name\": \"user " + QByteArray::number(i) + "\", \"role\": \"editor\"},";
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("shorter than a match") << QByteArray("abcdefgh") << false;
    // A run of one byte can only be matched against itself, with an offset smaller than the match
    // length, so the decoder has to copy bytes it has just written.
    QTest::newRow("a long run overlaps its own match") << QByteArray(100000, 'x') << true;
    QTest::newRow("repeated documents") << document << true;
    QTest::newRow("random bytes") << random << false;
    // The 26-character literal run is longer than 15, which in the LZ4 block format needs extra
    // length bytes after the token, before the repeated half is coded as a match.
    QTest::newRow("literal run over 15 bytes then a match")
        << QByteArray("0123456789abcdefghijklmnop0123456789abcdefghijklmnop!!!!!!!!") << true;
}

void DevServerUnits::lz4RoundTrip() {
    QFETCH(QByteArray, input);
    QFETCH(bool, shrinks);
    const std::string raw = input.toStdString();
    const std::string block = lz4Compress(raw);
    // The decompressor is given the exact original size, and the output must equal the input byte
    // for byte.
    const auto back = lz4Decompress(block, raw.size());
    QVERIFY(back.has_value());
    QCOMPARE(*back, raw);
    if (shrinks)
        QVERIFY2(block.size() < raw.size(), qPrintable(QString::number(block.size())));
}

// Every block in the table must be refused rather than decoded into anything.
void DevServerUnits::lz4RejectsMalformedBlocks_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("offset before the start") << QByteArray::fromHex("1061050000");
    QTest::newRow("zero offset") << QByteArray::fromHex("106100000000");
    QTest::newRow("literals cut short") << QByteArray::fromHex("5061");
    QTest::newRow("ends with a match") << QByteArray::fromHex("40616161610100");
    QTest::newRow("length bytes run out") << QByteArray::fromHex("F0FFFF");
}

void DevServerUnits::lz4RejectsMalformedBlocks() {
    QFETCH(QByteArray, block);
    // The size argument of 1 << 20 (1048576 bytes) is far above anything these few-byte blocks
    // could produce.
    QVERIFY(!lz4Decompress(block.toStdString(), 1 << 20).has_value());
}

void DevServerUnits::messagePack_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("small map") << R"({"a":1})" << QByteArray::fromHex("81a16101");
    QTest::newRow("array of scalars")
        << "[true,false,null,-1]" << QByteArray::fromHex("94c3c2c0ff");
    QTest::newRow("300 as int16") << "[300]" << QByteArray::fromHex("91d1012c");
    QTest::newRow("negative int8") << "[-100]" << QByteArray::fromHex("91d09c");
    QTest::newRow("double") << "[1.5]" << QByteArray::fromHex("91cb3ff8000000000000");
}

void DevServerUnits::messagePack() {
    QFETCH(QString, json);
    QFETCH(QByteArray, encoding);
    std::string out;
    appendMessagePack(boost::json::parse(json.toStdString()), out);
    // The comparison is made on hex strings, so a mismatch prints readable bytes.
    QCOMPARE(QByteArray::fromStdString(out).toHex(), encoding.toHex());
}

// The invalid rows cover a stray continuation byte, an overlong form, a surrogate, a code point
// above U+10FFFF and a sequence cut short.
void DevServerUnits::utf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("keys user:*") << true;
    QTest::newRow("two, three and four bytes") << QByteArray("é€😀") << true;
    QTest::newRow("lone continuation byte") << QByteArray("\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << false;
}

void DevServerUnits::utf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // The view takes the byte count explicitly, so every byte in the array is checked.
    QCOMPARE(isValidUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))), valid);
}

// A scope is either *, an exact workspace name, or two parts split by a dot where either part may
// be *.
void DevServerUnits::scopes_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<bool>("covers");
    QTest::newRow("star covers a plain workspace") << "*"
                                                   << "default" << true;
    QTest::newRow("star star covers a project's") << "*.*"
                                                  << "travel.flights" << true;
    QTest::newRow("project scope") << "travel.*"
                                   << "travel.flights" << true;
    QTest::newRow("project scope, other project") << "travel.*"
                                                  << "sales.flights" << false;
    // travel.* requires the dot after travel, so a name that only begins with travel is not
    // covered.
    QTest::newRow("project scope is not a prefix of names") << "travel.*"
                                                            << "travelers" << false;
    QTest::newRow("name in every project") << "*.orders"
                                           << "sales.orders" << true;
    QTest::newRow("name in every project, other name") << "*.orders"
                                                       << "sales.orders2" << false;
    // A scope without a wildcard covers only the identical name, not longer names that begin with
    // it.
    QTest::newRow("exact name") << "default"
                                << "default" << true;
    QTest::newRow("exact name only") << "default"
                                     << "default2" << false;
}

void DevServerUnits::scopes() {
    QFETCH(QString, scope);
    QFETCH(QString, workspace);
    QFETCH(bool, covers);
    QCOMPARE(scopeCovers(scope.toStdString(), workspace.toStdString()), covers);
}

// Builds one wire frame. The length counts the 2 opcode bytes plus the payload, not the 4 length
// bytes: "stats" gives a length of 7 and a frame of 11 bytes.
static QByteArray requestFrame(quint16 opcode, const QByteArray &payload) {
    QByteArray bytes(6, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size() + 2), bytes.data());
    qToBigEndian<quint16>(opcode, bytes.data() + 4);
    return bytes + payload;
}

void DevServerUnits::frameReaderCutsSplitFrames() {
    const QByteArray stream =
        requestFrame(3, "stats") + requestFrame(8, R"({"op":"whoami"})") + requestFrame(1, {});
    FrameReader reader;
    QList<RequestFrame> frames;
    // Feeding one byte at a time makes the reader keep partial headers and payloads across append
    // calls and cut each frame out only once its last byte arrives.
    for (const char byte : stream) {
        reader.append(QByteArray(1, byte));
        while (auto frame = reader.next())
            frames << *frame;
    }
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0].opcode, quint16(3));
    QCOMPARE(frames[0].payload, QByteArray("stats"));
    QCOMPARE(frames[1].payload, QByteArray(R"({"op":"whoami"})"));
    QCOMPARE(frames[2].opcode, quint16(1));
    QVERIFY(frames[2].payload.isEmpty());
    // Nothing stays buffered after the last frame, so no bytes from one frame are carried into the
    // next.
    QCOMPARE(reader.buffered(), 0);
}

void DevServerUnits::frameReaderHoldsOnlyWhatArrived() {
    // A header announcing 200 MiB followed by ten bytes: the reader waits
    // for the rest and holds sixteen bytes, not 200 MiB.
    QByteArray header(6, Qt::Uninitialized);
    // The check on failed below needs 200 MiB to be within kMaxFrameLength, since lengths above
    // that limit are refused.
    qToBigEndian<quint32>(200u * 1024 * 1024, header.data());
    qToBigEndian<quint16>(3, header.data() + 4);
    FrameReader reader;
    reader.append(header + QByteArray(10, 'x'));
    QVERIFY(!reader.next());
    QVERIFY(!reader.failed());
    // 16 bytes are buffered: the 6 header bytes plus the 10 payload bytes that arrived.
    QCOMPARE(reader.buffered(), 16);
}

// Lengths of 0 and 1 are too short to hold the 2-byte opcode, and any length above kMaxFrameLength
// is refused, so the reader never waits for it.
void DevServerUnits::frameReaderRefusesImpossibleLengths_data() {
    QTest::addColumn<quint32>("length");
    QTest::newRow("0 cannot hold an opcode") << 0u;
    QTest::newRow("1 cannot hold an opcode") << 1u;
    QTest::newRow("one over the limit") << kMaxFrameLength + 1;
    QTest::newRow("a TLS record read as a length") << 0x16030100u;
    QTest::newRow("GET read as a length") << 0x47455420u;
    QTest::newRow("all ones") << 0xFFFFFFFFu;
}

void DevServerUnits::frameReaderRefusesImpossibleLengths() {
    QFETCH(quint32, length);
    // Only the 6-byte header is sent, so the refusal must come from the length field alone, before
    // any payload arrives.
    QByteArray header(6, '\0');
    qToBigEndian<quint32>(length, header.data());
    FrameReader reader;
    reader.append(header);
    QVERIFY(!reader.next());
    QVERIFY(reader.failed());
    // After a refusal the reader has failed and holds no bytes.
    QCOMPARE(reader.buffered(), 0);
}

QTEST_GUILESS_MAIN(DevServerUnits)
#include "tst_devserver_units.moc"
