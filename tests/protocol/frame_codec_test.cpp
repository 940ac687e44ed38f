/*
 * Feeds byte chunks into FrameCodec and checks the frames it cuts out. Each frame is a four-byte
 * big-endian length, counting a two-byte status and the payload, followed by those bytes. feedAll
 * runs one codec over a list of chunks and stops at the first fault. Tests can then compare the
 * frames, the refusal and the bytes still buffered.
 */
#include "protocol/frame_codec.h"
#include "protocol/frame_encoder.h"
#include "support/scripted_peer.h"

#include <QTest>

using namespace vesk;
using vesk::test::frame;
using vesk::test::rawLength;

namespace {

// The payload is copied with toByteArray, so a Cut stays valid after the codec and its received
// bytes are gone.
struct Cut {
    quint16 status;
    QByteArray payload;
    bool operator==(const Cut &) const = default;
};

// Feeds the chunks in turn and collects every frame cut, with the fault if any.
struct Run {
    QList<Cut> frames;
    std::optional<QString> fault;
    qsizetype buffered = 0;
};

Run feedAll(const QList<QByteArray> &chunks) {
    FrameCodec codec;
    Run run;
    for (const auto &chunk : chunks) {
        run.fault = codec.feed(chunk, [&](Frame &&f) {
            run.frames.append({f.status(), f.payload().toByteArray()});
            return true;
        });
        // A fault ends the run, so no later chunk reaches a codec that refused its input.
        if (run.fault)
            break;
    }
    run.buffered = codec.buffered();
    return run;
}

} // namespace

class FrameCodecTest : public QObject {
    Q_OBJECT
private slots:
    // The bytes the client and the test peers write: length of code and
    // payload, the code, the payload; appended behind what is there.
    void theEncoderWritesLengthCodeAndPayload() {
        // Length 4 counts the two status bytes and the two payload bytes, not the length field
        // itself.
        QCOMPARE(encodeFrame(8, "ab"), QByteArray("\x00\x00\x00\x04\x00\x08"
                                                  "ab",
                                                  8));
        QByteArray out("x");
        appendFrame(out, 9, {});
        QCOMPARE(out, QByteArray("x\x00\x00\x00\x02\x00\x09", 7));
        const Run run = feedAll({encodeFrame(1, "no such key")});
        QCOMPARE(run.frames, (QList<Cut>{{1, "no such key"}}));
    }

    void twoFramesInOneChunkComeOutInOrder() {
        const Run run = feedAll({frame(0, "first") + frame(7, "second")});
        QCOMPARE(run.frames, (QList<Cut>{{0, "first"}, {7, "second"}}));
        QCOMPARE(run.buffered, 0);
    }

    // Every split point of a stream of three frames gives the same frames,
    // and nothing comes out before its last byte has arrived.
    void anySplitGivesTheSameFrames() {
        const QByteArray stream =
            frame(0, "alpha") + frame(9, "note") + frame(1, QByteArray(300, 'x'));
        // The cut runs from 0 to the stream size inclusive, so empty first and last chunks are
        // covered too.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            const Run run = feedAll({stream.left(cut), stream.mid(cut)});
            QCOMPARE(run.frames.size(), 3);
            QCOMPARE(run.frames[2].payload, QByteArray(300, 'x'));
        }
        FrameCodec codec;
        int seen = 0;
        const QByteArray one = frame(0, "whole");
        for (qsizetype i = 0; i < one.size(); ++i) {
            QVERIFY(!codec.feed(one.mid(i, 1), [&](Frame &&) { return ++seen, true; }));
            QCOMPARE(seen, i + 1 == one.size() ? 1 : 0);
        }
    }

    void shortChunkStaysBuffered() {
        // These are the length field announcing 7 plus one status byte: too few for a frame, so
        // all five stay buffered.
        const Run run = feedAll({QByteArray("\0\0\0\x07\0", 5)});
        QVERIFY(run.frames.isEmpty());
        QCOMPARE(run.buffered, 5);
    }

    void lengthTwoCarriesAnEmptyPayload() {
        const Run run = feedAll({frame(3, "")});
        QCOMPARE(run.frames, (QList<Cut>{{3, ""}}));
    }

    void stoppingLeavesTheRestUntouched() {
        FrameCodec codec;
        int seen = 0;
        // Returning false stops the codec after the first frame, so the second frame is never
        // handed out.
        codec.feed(frame(0, "a") + frame(0, "b"), [&](Frame &&) { return ++seen, false; });
        QCOMPARE(seen, 1);
    }

    void badLengthsAreFaults_data() {
        QTest::addColumn<quint32>("length");
        QTest::addColumn<QString>("named");
        // Lengths 0 and 1 cannot hold the two status bytes, and the other rows exceed maxLength.
        // The fault message must name the length.
        QTest::newRow("zero cannot hold a status") << 0u << "length 0";
        QTest::newRow("one cannot hold a status") << 1u << "length 1";
        QTest::newRow("all ones") << 0xFFFFFFFFu << "4294967295 bytes";
        QTest::newRow("a TLS record read as a length") << 0x16030100u << "369295616 bytes";
        QTest::newRow("GET read as a length") << 0x47455420u << "1195725856 bytes";
        QTest::newRow("one over the limit")
            << FrameCodec::maxLength + 1 << QString::number(FrameCodec::maxLength + 1);
    }
    void badLengthsAreFaults() {
        QFETCH(quint32, length);
        QFETCH(QString, named);
        // Judged from the four length bytes alone, before a payload arrives.
        const Run run = feedAll({rawLength(length)});
        QVERIFY(run.fault);
        QVERIFY2(run.fault->contains(named), qPrintable(*run.fault));
    }

    void theMaximumIsAccepted() {
        const Run run = feedAll(
            {rawLength(FrameCodec::maxLength) + QByteArray(2, '\0') + QByteArray(1000, 'x')});
        QVERIFY(!run.fault);
        // The length field (4), the status (2) and 1000 payload bytes make 1006. All of them are
        // held while the frame waits for the rest of its announced length.
        QCOMPARE(run.buffered, 1006);
    }

    // The payload handed out shares the received bytes instead of copying them.
    void payloadIsAView() {
        FrameCodec codec;
        const QByteArray chunk = frame(0, "shared");
        const char *start = chunk.constData();
        codec.feed(chunk, [&](Frame &&f) {
            // The payload starts 6 bytes in, after length and status. The inner lambda lets
            // QCOMPARE return from it rather than from the bool-returning callback.
            [&] { QCOMPARE(f.payload().data(), start + 6); }();
            return true;
        });
    }

    void textIsDecodedLeniently() {
        FrameCodec codec;
        QString text;
        codec.feed(frame(9, "a\xff"
                            "b"),
                   [&](Frame &&f) {
                       text = f.text();
                       return true;
                   });
        // The invalid byte becomes U+FFFD, while its neighbours decode normally.
        QCOMPARE(text, QStringLiteral("a\uFFFDb"));
    }
};

QTEST_GUILESS_MAIN(FrameCodecTest)
#include "frame_codec_test.moc"
