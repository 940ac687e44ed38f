/*
 * Holds the out-of-line parts of FrameCodec: length checks with their messages, queueing of
 * received chunks, the step to the next chunk, and the count of bytes not yet cut.
 */
#include "protocol/frame_codec.h"

namespace vesk {

std::optional<QString> FrameCodec::checkLength(quint32 length) {
    if (length < 2)
        return QStringLiteral("the server sent a frame of length %1, too short to hold a status")
            .arg(length);
    if (length > maxLength)
        return QStringLiteral("the server announced a frame of %1 bytes, more than the limit of %2")
            .arg(length)
            .arg(maxLength);
    return std::nullopt;
}

void FrameCodec::push(const QByteArray &chunk) {
    if (chunk.isEmpty())
        return;
    // When the current chunk is used up and nothing waits, the new chunk becomes current at once;
    // otherwise it queues behind the others to keep the order.
    if (m_at == m_chunk.size() && m_queued.isEmpty()) {
        m_chunk = chunk;
        m_at = 0;
    } else {
        m_queued.append(chunk);
    }
}

bool FrameCodec::advance() {
    // The start of an unfinished frame is copied out, so that the chunk goes
    // with the frames cut from it.
    if (m_at < m_chunk.size()) {
        if (m_buffer.isEmpty())
            m_buffer = m_at == 0 ? m_chunk : m_chunk.sliced(m_at);
        else
            m_buffer.append(m_chunk.constData() + m_at, m_chunk.size() - m_at);
    }
    m_chunk = QByteArray();
    m_at = 0;
    if (m_queued.isEmpty())
        return false;
    m_chunk = m_queued.takeFirst();
    return true;
}

qsizetype FrameCodec::buffered() const {
    // Example: 3 buffered bytes, a 10-byte chunk at m_at 4, and one queued chunk of 5 bytes give 3
    // + 6 + 5 = 14.
    qsizetype bytes = m_buffer.size() + m_chunk.size() - m_at;
    for (const QByteArray &chunk : m_queued)
        bytes += chunk.size();
    return bytes;
}

} // namespace vesk
