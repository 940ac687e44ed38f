#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devserver {

// Longest frame a client may send (its length field: opcode and payload).
// Large enough for big values, small enough that a wrong or hostile length
// cannot make the server hold gigabytes.
inline constexpr quint32 kMaxFrameLength = 256u * 1024 * 1024;

struct RequestFrame {
    quint16 opcode = 0;
    QByteArray payload;
};

// Cuts request frames (4-byte big-endian length, 2-byte opcode, payload) out
// of the bytes a client sends. It keeps at most one unfinished frame and
// never reserves memory from a length it was told: the buffer grows only
// with bytes that really arrived. A length that cannot be right fails the
// stream for good.
class FrameReader {
public:
    void append(const QByteArray &bytes);
    std::optional<RequestFrame> next();

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    QString m_error;
};

QByteArray encodeResponse(quint16 status, const QByteArray &payload);

} // namespace devserver
