#include "fuzz_input.h"
#include "fuzz_targets.h"

#include "protocol/frame_codec.h"

#include <QString>
#include <QtEndian>

#include <deque>
#include <vector>

namespace vesk::fuzz {

namespace {

struct CutFrame {
    quint16 status;
    QByteArray payload;
};

// The stream cut in one pass over all of it, the plainest way there is: what
// the codec must find whatever the chunks were.
struct WholeStream {
    std::vector<CutFrame> frames;
    bool fault = false;
    qsizetype tail = 0; // bytes left over for a frame not yet complete
};

WholeStream cutWhole(QByteArrayView stream) {
    WholeStream out;
    const auto *bytes = reinterpret_cast<const uchar *>(stream.data());
    qsizetype p = 0;
    while (stream.size() - p >= 4) {
        const quint32 length = qFromBigEndian<quint32>(bytes + p);
        if (length < 2 || length > FrameCodec::maxLength) {
            out.fault = true;
            break;
        }
        if (stream.size() - p < qsizetype(length) + 4)
            break;
        out.frames.push_back({qFromBigEndian<quint16>(bytes + p + 4),
                              stream.sliced(p + 6, qsizetype(length) - 2).toByteArray()});
        p += 4 + qsizetype(length);
    }
    out.tail = stream.size() - p;
    return out;
}

} // namespace

int fuzzFrameCodec(const uint8_t *data, size_t size) {
    const ChunkedInput input(data, size);
    const QByteArrayView stream = input.body();
    const WholeStream expected = cutWhole(stream);

    // The client's side of it: notifications to the event list, everything
    // else to the oldest waiting request. The frames are kept until the end,
    // so a payload that was a view on bytes reused later would show.
    std::vector<Frame> responses;
    std::vector<QString> events;
    std::vector<Frame> all;
    FrameCodec codec;
    qsizetype fed = 0;
    qsizetype consumed = 0;
    bool fault = false;
    input.forEachChunk(stream, [&](QByteArrayView chunk) {
        if (fault)
            return;
        fed += chunk.size();
        const auto problem = codec.feed(chunk.toByteArray(), [&](Frame &&frame) {
            consumed += FrameCodec::headerSize + frame.payload().size();
            all.push_back(frame);
            if (frame.status() == 9)
                events.push_back(frame.text());
            else
                responses.push_back(std::move(frame));
            return true;
        });
        if (problem) {
            VESK_FUZZ_CHECK(!problem->isEmpty());
            fault = true;
            return;
        }
        // Memory follows what arrived, never what a header announced.
        VESK_FUZZ_CHECK(codec.buffered() == fed - consumed);
        VESK_FUZZ_CHECK(codec.buffered() < qsizetype(FrameCodec::maxLength) + 4);
    });

    VESK_FUZZ_CHECK(fault == expected.fault);
    if (!fault)
        VESK_FUZZ_CHECK(codec.buffered() == expected.tail);
    VESK_FUZZ_CHECK(all.size() == expected.frames.size());
    size_t nextEvent = 0;
    size_t nextResponse = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const CutFrame &want = expected.frames[i];
        VESK_FUZZ_CHECK(all[i].status() == want.status);
        VESK_FUZZ_CHECK(all[i].payload() == want.payload);
        if (want.status == 9) {
            // Lenient decoding: never refused, and exact for valid UTF-8.
            VESK_FUZZ_CHECK(nextEvent < events.size());
            VESK_FUZZ_CHECK(events[nextEvent] == QString::fromUtf8(want.payload));
            ++nextEvent;
        } else {
            VESK_FUZZ_CHECK(nextResponse < responses.size());
            VESK_FUZZ_CHECK(responses[nextResponse].payload() == want.payload);
            ++nextResponse;
        }
    }
    VESK_FUZZ_CHECK(nextEvent == events.size() && nextResponse == responses.size());

    // A receiver that goes away on its first frame: the codec stops there and
    // hands out nothing more from that chunk.
    if (!expected.frames.empty() && !expected.fault) {
        FrameCodec stopping;
        int calls = 0;
        stopping.feed(stream.toByteArray(), [&](Frame &&) {
            ++calls;
            return false;
        });
        VESK_FUZZ_CHECK(calls == 1);
    }
    return 0;
}

} // namespace vesk::fuzz
