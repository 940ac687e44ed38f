#pragma once

#include "protocol/frame_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

namespace vesk {

// The writing side of the framing that FrameCodec reads: a 4-byte big-endian
// length (of the 2-byte code and the payload), the code (an opcode from the
// client, a status from the server), then the payload. The client writes its
// requests with it and the test peers their answers, so both speak the same
// bytes.

// Writes the header of a frame whose payload of `payloadSize` bytes follows
// it, at `header` (FrameCodec::headerSize bytes).
inline void writeFrameHeader(char *header, qsizetype payloadSize, quint16 code) {
    qToBigEndian<quint32>(quint32(payloadSize + 2), header);
    qToBigEndian<quint16>(code, header + 4);
}

// Appends one whole frame.
inline void appendFrame(QByteArray &out, quint16 code, QByteArrayView payload) {
    const qsizetype at = out.size();
    out.resize(at + FrameCodec::headerSize);
    writeFrameHeader(out.data() + at, payload.size(), code);
    out.append(payload.data(), payload.size());
}

// One whole frame on its own.
inline QByteArray encodeFrame(quint16 code, QByteArrayView payload) {
    QByteArray bytes;
    bytes.reserve(FrameCodec::headerSize + payload.size());
    appendFrame(bytes, code, payload);
    return bytes;
}

} // namespace vesk
