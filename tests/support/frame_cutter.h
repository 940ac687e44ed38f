#pragma once

// The reading side of the test peers' framing: whole frames cut out of bytes
// that arrive in any pieces. The scripted peer cuts the client's requests
// with it and the raw client the development server's answers; both write
// theirs with the program's encoder (protocol/frame_encoder.h). The program's
// own decoder is left out on purpose: it is what the client tests judge.

#include "protocol/frame_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <optional>

namespace vesk::test {

// One frame as it crossed the wire: an opcode from a client, a status from a
// server.
struct WireFrame {
    quint16 code = 0;
    QByteArray payload;

    QString text() const { return QString::fromUtf8(payload); }
};

class FrameCutter {
public:
    // A length field above `maxLength` (or below the 2 bytes of the code)
    // makes the stream malformed: bytes that are no frame, such as a TLS
    // greeting sent to a plain port. By default the largest frame the
    // program itself accepts.
    explicit FrameCutter(quint32 maxLength = FrameCodec::maxLength) : m_maxLength(maxLength) {}

    void push(QByteArrayView bytes) { m_buffer.append(bytes.data(), bytes.size()); }
    void clear() {
        m_buffer.clear();
        m_malformed = false;
    }

    // The next whole frame, in order; nothing when more bytes are needed or
    // the stream is malformed.
    std::optional<WireFrame> next() {
        if (m_malformed || m_buffer.size() < 4)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        if (length < 2 || length > m_maxLength) {
            m_malformed = true;
            return std::nullopt;
        }
        if (m_buffer.size() < qsizetype(length) + 4)
            return std::nullopt;
        WireFrame frame{qFromBigEndian<quint16>(m_buffer.constData() + 4),
                        m_buffer.mid(FrameCodec::headerSize, qsizetype(length) - 2)};
        m_buffer.remove(0, qsizetype(length) + 4);
        return frame;
    }

    bool malformed() const { return m_malformed; }

private:
    quint32 m_maxLength;
    QByteArray m_buffer;
    bool m_malformed = false;
};

} // namespace vesk::test
