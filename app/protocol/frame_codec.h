#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vesk {

// One response frame: its status and a view of its payload. The payload is not
// copied out of the received bytes; the frame shares them.
class Frame {
public:
    Frame() = default;
    Frame(quint16 status, QByteArray storage, qsizetype offset, qsizetype size)
        : m_status(status), m_storage(std::move(storage)), m_offset(offset), m_size(size) {}

    quint16 status() const { return m_status; }
    QByteArrayView payload() const {
        return QByteArrayView(m_storage.constData() + m_offset, m_size);
    }
    // The payload as UTF-8, malformed sequences replaced rather than refused.
    QString text() const { return QString::fromUtf8(payload()); }

private:
    quint16 m_status = 0;
    QByteArray m_storage;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};

// Cuts response frames out of a byte stream that arrives in arbitrary pieces.
// Knows nothing of sockets: push it bytes, take the whole frames out.
//
// Frame layout: 4-byte big-endian length (bytes after the length field, so
// payload + 2), 2-byte big-endian status, payload.
class FrameCodec {
public:
    // The largest length field accepted: room for a 256 MiB payload. Anything
    // above it is a broken or foreign peer, and it is refused before a single
    // byte of it is buffered.
    static constexpr quint32 maxLength = 256u * 1024u * 1024u + 2u;
    static constexpr qsizetype headerSize = 6;

    // Adds a received chunk behind the bytes not yet cut.
    void push(const QByteArray &chunk);
    // Cuts the next whole frame, in order; nothing when more bytes are needed
    // or the stream is malformed (see fault()).
    //
    // The frames share the chunks' storage; only a frame that began in an
    // earlier chunk is copied together, so a socket's read buffer becomes the
    // replies' storage as it is. Frames are cut one at a time, so that
    // whoever handles one may push more chunks meanwhile (a nested read)
    // and the order still holds.
    std::optional<Frame> next();
    // Why the stream is unusable, once it is.
    const std::optional<QString> &fault() const { return m_fault; }

    // Pushes one chunk and hands out every whole frame: `onFrame(Frame&&)`
    // returns false to stop at once (the receiver closed or went away; the
    // codec is not touched again in that call). Returns the description of
    // the fault when the stream is malformed.
    template <typename OnFrame>
    std::optional<QString> feed(const QByteArray &chunk, OnFrame &&onFrame) {
        push(chunk);
        while (std::optional<Frame> frame = next())
            if (!onFrame(std::move(*frame)))
                return std::nullopt;
        return m_fault;
    }

    // Received bytes not yet cut into frames: at rest, those of the frame
    // being received.
    qsizetype buffered() const;

    static std::optional<QString> checkLength(quint32 length);

private:
    // Checked for every frame, so without building the message that
    // checkLength gives when it does not.
    static bool lengthFits(quint32 length) { return length >= 2 && length <= maxLength; }

    static quint32 lengthAt(const QByteArray &bytes, qsizetype p) {
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData()) + p;
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }
    static quint16 statusAt(const QByteArray &bytes, qsizetype p) {
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData()) + p;
        return quint16(b[4] << 8 | b[5]);
    }

    // Takes the next pushed chunk, keeping the unfinished rest of the
    // current one; false when there is none.
    bool advance();

    // The start of a frame that began in an earlier chunk.
    QByteArray m_buffer;
    // The chunk being cut, from m_at on, and those pushed behind it.
    QByteArray m_chunk;
    qsizetype m_at = 0;
    QList<QByteArray> m_queued;
    std::optional<QString> m_fault;
};

inline std::optional<Frame> FrameCodec::next() {
    while (!m_fault) {
        const qsizetype n = m_chunk.size();
        if (!m_buffer.isEmpty()) {
            // Completes the frame begun before: first its length field, then
            // the rest of it, and no more of the chunk than that.
            if (m_buffer.size() < 4) {
                const qsizetype taken = std::min(n - m_at, 4 - m_buffer.size());
                m_buffer.append(m_chunk.constData() + m_at, taken);
                m_at += taken;
                if (m_buffer.size() < 4) {
                    if (!advance())
                        return std::nullopt;
                    continue;
                }
            }
            const quint32 length = lengthAt(m_buffer, 0);
            if (!lengthFits(length)) {
                m_fault = checkLength(length);
                return std::nullopt;
            }
            const qsizetype missing = 4 + qsizetype(length) - m_buffer.size();
            const qsizetype taken = std::min(missing, n - m_at);
            m_buffer.append(m_chunk.constData() + m_at, taken);
            m_at += taken;
            if (taken < missing) {
                if (!advance())
                    return std::nullopt;
                continue;
            }
            QByteArray whole = std::exchange(m_buffer, QByteArray());
            const quint16 status = statusAt(whole, 0);
            return Frame(status, std::move(whole), headerSize, qsizetype(length) - 2);
        }
        if (n - m_at >= headerSize) {
            const quint32 length = lengthAt(m_chunk, m_at);
            if (!lengthFits(length)) {
                m_fault = checkLength(length);
                return std::nullopt;
            }
            if (n - m_at >= qsizetype(length) + 4) {
                const qsizetype p = m_at;
                m_at += 4 + qsizetype(length);
                return Frame(statusAt(m_chunk, p), m_chunk, p + headerSize, qsizetype(length) - 2);
            }
        } else if (n - m_at >= 4) {
            // A header can be judged as soon as its four length bytes are here.
            if (const quint32 length = lengthAt(m_chunk, m_at); !lengthFits(length)) {
                m_fault = checkLength(length);
                return std::nullopt;
            }
        }
        if (!advance())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vesk
