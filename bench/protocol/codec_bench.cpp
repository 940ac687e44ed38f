// Cutting frames out of received bytes: the frame codec against hiredis's
// reply reader on the same payloads, and the codec's cost per byte with small
// and large chunks.

#include "bench_results.h"
#include "frame_streams.h"
#include "protocol/frame_codec.h"

#include <benchmark/benchmark.h>
#include <hiredis/hiredis.h>

namespace vesk::bench {

namespace {

// Large enough that 4 MiB chunks still cut frames in two.
constexpr qsizetype streamBytes = 16 * 1024 * 1024;

// The stream of about 16 MiB and its chunks are built before timing starts, so each iteration
// measures only feeding. The stream holds whole frames only, so every pass over the chunks ends on
// a frame boundary, and the same codec is reused across iterations.
void codecFrames(benchmark::State &state, int payloadSize, qsizetype chunkSize) {
    const QByteArray stream = veskResponses(payloadSize, responsesFor(payloadSize, streamBytes));
    const QList<QByteArray> chunks = chunked(stream, chunkSize);
    FrameCodec codec;
    qint64 frames = 0;
    qint64 payloadBytes = 0;
    for (auto _ : state) {
        for (const QByteArray &chunk : chunks) {
            const auto fault = codec.feed(chunk, [&](Frame &&frame) {
                ++frames;
                payloadBytes += frame.payload().size();
                return true;
            });
            // A fault ends the benchmark as an error, which the reporter then leaves out of the
            // results.
            if (fault) {
                state.SkipWithError("the codec refused the stream");
                return;
            }
        }
    }
    // Consuming the payload sizes keeps the frame callback from being optimised away.
    benchmark::DoNotOptimize(payloadBytes);
    // Frames are counted over all iterations, so the library turns them into items_per_second; the
    // bytes give bytes_per_second. printTargets compares both.
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void hiredisFrames(benchmark::State &state, int payloadSize, qsizetype chunkSize) {
    const QByteArray stream = respBulkStrings(payloadSize, responsesFor(payloadSize, streamBytes));
    const QList<QByteArray> chunks = chunked(stream, chunkSize);
    redisReader *reader = redisReaderCreate();
    qint64 frames = 0;
    qint64 payloadBytes = 0;
    for (auto _ : state) {
        for (const QByteArray &chunk : chunks) {
            redisReaderFeed(reader, chunk.constData(), size_t(chunk.size()));
            void *reply = nullptr;
            // Drains every complete reply in the chunk. A reply cut off by the chunk end stays
            // buffered in the reader and yields no reply until the next feed.
            while (redisReaderGetReply(reader, &reply) == REDIS_OK && reply) {
                ++frames;
                payloadBytes += qint64(static_cast<redisReply *>(reply)->len);
                freeReplyObject(reply);
            }
        }
    }
    redisReaderFree(reader);
    benchmark::DoNotOptimize(payloadBytes);
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

} // namespace

// For each payload size, registers the codec and hiredis with 64 KiB chunks and the codec with 4
// MiB chunks, under the names printTargets looks up.
void registerCodecBenchmarks() {
    for (const int size : payloadSizes) {
        benchmark::RegisterBenchmark(codecName(size).c_str(), codecFrames, size, chunkSmall)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(hiredisName(size).c_str(), hiredisFrames, size, chunkSmall)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(codecLargeChunkName(size).c_str(), codecFrames, size,
                                     chunkLarge)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace vesk::bench
