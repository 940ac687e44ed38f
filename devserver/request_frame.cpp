/*
 * Cuts request frames out of a client's byte stream and encodes responses in the same
 * length-prefixed layout.
 */
#include "request_frame.h"

#include <QtEndian>

namespace devserver {

void FrameReader::append(const QByteArray &bytes) {
    // Consumed frames are dropped only here, so next() just advances an offset without moving
    // memory.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

std::optional<RequestFrame> FrameReader::next() {
    if (failed())
        return std::nullopt;
    const qsizetype available = m_buffer.size() - m_offset;
    // Six bytes hold the length and the opcode.
    if (available < 6)
        return std::nullopt;
    const char *start = m_buffer.constData() + m_offset;
    const quint32 length = qFromBigEndian<quint32>(start);
    if (length < 2 || length > kMaxFrameLength) {
        m_error = length < 2
                      ? QStringLiteral("a frame length of %1 cannot hold an opcode").arg(length)
                      : QStringLiteral("a frame length of %1 bytes is over the limit of %2")
                            .arg(length)
                            .arg(kMaxFrameLength);
        // The buffer is emptied and the error kept, so every later call returns nothing.
        m_buffer.clear();
        m_offset = 0;
        return std::nullopt;
    }
    // The length counts opcode and payload, so length 5 spans 9 bytes: 4 length, 2 opcode, 3
    // payload.
    if (available < qsizetype(length) + 4)
        return std::nullopt;
    RequestFrame frame;
    frame.opcode = qFromBigEndian<quint16>(start + 4);
    frame.payload = QByteArray(start + 6, qsizetype(length) - 2);
    m_offset += qsizetype(length) + 4;
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    return frame;
}

QByteArray encodeResponse(quint16 status, const QByteArray &payload) {
    QByteArray frame(6, Qt::Uninitialized);
    // The length is the payload size plus 2 for the status.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size() + 2), frame.data());
    qToBigEndian<quint16>(status, frame.data() + 4);
    frame.append(payload);
    return frame;
}

} // namespace devserver
