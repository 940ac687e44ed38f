/*
 * Builds the byte streams that the protocol benchmarks feed in. A fixed lowercase payload is
 * repeated as either length-prefixed response frames or RESP bulk strings, and the whole stream is
 * then cut into separately allocated chunks of a set size.
 */
#include "frame_streams.h"

#include <QtEndian>

namespace vesk::bench {

namespace {

QByteArray payloadOf(int size) {
    QByteArray payload(size, '\0');
    for (int i = 0; i < size; ++i)
        payload[i] = char('a' + i % 26);
    return payload;
}

} // namespace

qsizetype responsesFor(int payloadSize, qsizetype bytes) {
    // Six is the per-frame overhead of a response frame, and there is always at least one frame.
    // For example, payload 256 and 16 MiB give 16777216 / 262 = 64035 frames.
    return std::max<qsizetype>(1, bytes / (payloadSize + 6));
}

QByteArray veskResponses(int payloadSize, qsizetype count) {
    const QByteArray payload = payloadOf(payloadSize);
    char header[6];
    // The length covers the 2-byte status and the payload but not itself. Payload 256 gives 258,
    // and each frame takes 262 bytes.
    qToBigEndian<quint32>(quint32(payloadSize + 2), header);
    qToBigEndian<quint16>(0, header + 4);
    QByteArray stream;
    stream.reserve(count * (payloadSize + 6));
    for (qsizetype i = 0; i < count; ++i) {
        stream.append(header, 6);
        stream.append(payload);
    }
    return stream;
}

QByteArray respBulkStrings(int payloadSize, qsizetype count) {
    const QByteArray payload = payloadOf(payloadSize);
    const QByteArray header = "$" + QByteArray::number(payloadSize) + "\r\n";
    QByteArray stream;
    stream.reserve(count * (header.size() + payloadSize + 2));
    for (qsizetype i = 0; i < count; ++i) {
        stream.append(header);
        stream.append(payload);
        stream.append("\r\n", 2);
    }
    return stream;
}

QList<QByteArray> chunked(const QByteArray &stream, qsizetype chunkSize) {
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize)
        chunks.append(QByteArray(stream.constData() + at, std::min(chunkSize, stream.size() - at)));
    return chunks;
}

} // namespace vesk::bench
