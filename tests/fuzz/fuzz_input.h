#pragma once

// What every fuzz entry shares: cutting the input into the chunks a socket
// would deliver, and reporting a broken property.
//
// Input layout: byte 0 says how many of the following bytes are chunk sizes
// (each byte b is a chunk of b + 1 bytes, so 1 to 256, used in turn and
// repeated); everything after them is the body. With no size bytes the body
// goes in chunks of 256. So the fuzzer picks the cuts with the same input it
// mutates, and a seed file replays exactly the cuts that showed a fault.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk::fuzz {

// Called when a checked property does not hold. The fuzzing build aborts so
// that libFuzzer keeps the input; the seed replay test throws instead, so it
// can name the seed. Must not return.
using FailureHandler = void (*)(const char *what, const char *file, int line);
void setFailureHandler(FailureHandler handler);
[[noreturn]] void fail(const char *what, const char *file, int line);

#define VESK_FUZZ_CHECK(condition)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::vesk::fuzz::fail(#condition, __FILE__, __LINE__);                                    \
    } while (false)

class ChunkedInput {
public:
    ChunkedInput(const uint8_t *data, size_t size) {
        if (size == 0) {
            m_sizes.push_back(256);
            return;
        }
        const size_t count = data[0] < size - 1 ? data[0] : size - 1;
        for (size_t i = 0; i < count; ++i)
            m_sizes.push_back(size_t(data[1 + i]) + 1);
        if (m_sizes.empty())
            m_sizes.push_back(256);
        const size_t at = 1 + count;
        m_body = QByteArrayView(reinterpret_cast<const char *>(data) + at, qsizetype(size - at));
    }

    QByteArrayView body() const { return m_body; }
    const std::vector<size_t> &sizes() const { return m_sizes; }

    // Calls fn(QByteArrayView) for consecutive pieces of `bytes` (the body or
    // anything built from it), cut by the sizes in turn.
    template <typename Fn> void forEachChunk(QByteArrayView bytes, Fn &&fn) const {
        qsizetype at = 0;
        size_t turn = 0;
        while (at < bytes.size()) {
            const qsizetype n =
                std::min<qsizetype>(qsizetype(m_sizes[turn % m_sizes.size()]), bytes.size() - at);
            fn(bytes.sliced(at, n));
            at += n;
            ++turn;
        }
    }

    // The same cuts over a sequence of any other element type (UTF-16 text).
    std::vector<std::pair<qsizetype, qsizetype>> cuts(qsizetype length) const {
        std::vector<std::pair<qsizetype, qsizetype>> out;
        qsizetype at = 0;
        size_t turn = 0;
        while (at < length) {
            const qsizetype n =
                std::min<qsizetype>(qsizetype(m_sizes[turn % m_sizes.size()]), length - at);
            out.emplace_back(at, n);
            at += n;
            ++turn;
        }
        return out;
    }

private:
    std::vector<size_t> m_sizes;
    QByteArrayView m_body;
};

// A response frame as a server writes it.
QByteArray responseFrame(quint16 status, QByteArrayView payload);

} // namespace vesk::fuzz
