#pragma once

#include <QByteArray>
#include <QList>

namespace vesk::bench {

// Byte streams that a server would send: `count` responses, each with a
// payload of `payloadSize` bytes.

// VazaRI response frames (length, status 0, payload).
QByteArray veskResponses(int payloadSize, qsizetype count);
// The same payloads as RESP bulk strings ("$N\r\n" payload "\r\n").
QByteArray respBulkStrings(int payloadSize, qsizetype count);

// How many responses of this payload size fill about `bytes` of stream.
qsizetype responsesFor(int payloadSize, qsizetype bytes);

// The stream cut into chunks as a socket read would hand them over: each
// chunk its own allocation.
QList<QByteArray> chunked(const QByteArray &stream, qsizetype chunkSize);

} // namespace vesk::bench
