#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
    QByteArrayView payload() const { return QByteArrayView(m_storage.constData() + m_offset, m_size); }
    // The payload as UTF-8, malformed sequences replaced rather than refused.
    QString text() const { return QString::fromUtf8(payload()); }

private:
    quint16 m_status = 0;
    QByteArray m_storage;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};

// Cuts response frames out of a byte stream that arrives in arbitrary pieces.
// Knows nothing of sockets: feed it bytes, it calls back once per whole frame.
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

    // Feeds one received chunk. `onFrame(Frame&&)` is called for every whole
    // frame in order and returns false to stop at once (the receiver closed or
    // went away; the codec is not touched again in that call). Returns a
    // description of the fault when the stream is malformed; the stream is then
    // unusable.
    template <typename OnFrame> std::optional<QString> feed(const QByteArray &chunk, OnFrame &&onFrame) {
        if (m_buffer.isEmpty()) {
            m_buffer = chunk;
        } else {
            m_buffer.append(chunk);
        }
        QByteArray data = std::exchange(m_buffer, QByteArray());
        const qsizetype n = data.size();
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
        qsizetype p = 0;
        while (n - p >= headerSize) {
            const quint32 length = quint32(bytes[p]) << 24 | quint32(bytes[p + 1]) << 16 |
                                   quint32(bytes[p + 2]) << 8 | quint32(bytes[p + 3]);
            if (auto fault = checkLength(length))
                return fault;
            if (n - p < qsizetype(length) + 4)
                break;
            const quint16 status = quint16(bytes[p + 4] << 8 | bytes[p + 5]);
            const qsizetype payloadAt = p + headerSize;
            const qsizetype payloadSize = qsizetype(length) - 2;
            p += 4 + qsizetype(length);
            if (!onFrame(Frame(status, data, payloadAt, payloadSize)))
                return std::nullopt;
        }
        // A header can be judged as soon as its four length bytes are here.
        if (n - p >= 4) {
            const quint32 length = quint32(bytes[p]) << 24 | quint32(bytes[p + 1]) << 16 |
                                   quint32(bytes[p + 2]) << 8 | quint32(bytes[p + 3]);
            if (auto fault = checkLength(length))
                return fault;
        }
        if (p == 0)
            m_buffer = std::move(data);
        else if (p < n)
            m_buffer = data.sliced(p);
        return std::nullopt;
    }

    // Bytes held over for the next frame.
    qsizetype buffered() const { return m_buffer.size(); }

    static std::optional<QString> checkLength(quint32 length);

private:
    QByteArray m_buffer;
};

} // namespace vesk
