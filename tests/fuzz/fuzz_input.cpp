/*
 * Reports broken fuzz properties through a swappable handler that aborts by default, and writes
 * response frames the way the codec reads them: a big-endian four-byte length that counts status
 * plus payload, a big-endian two-byte status, then the payload.
 */
#include "fuzz_input.h"

#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace vesk::fuzz {

namespace {

[[noreturn]] void abortOnFailure(const char *what, const char *file, int line) {
    std::fprintf(stderr, "fuzz property broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

FailureHandler currentHandler = &abortOnFailure;

} // namespace

void setFailureHandler(FailureHandler handler) {
    // A null handler brings back the aborting default, which is how the replay test undoes its own
    // handler at the end.
    currentHandler = handler ? handler : &abortOnFailure;
}

void fail(const char *what, const char *file, int line) {
    currentHandler(what, file, line);
    // A handler that returns would let the broken run go on.
    std::abort();
}

QByteArray responseFrame(quint16 status, QByteArrayView payload) {
    QByteArray bytes(6, '\0');
    // The length counts the two status bytes, so an empty payload gives 2, the smallest length
    // cutWhole accepts.
    qToBigEndian<quint32>(quint32(payload.size() + 2), bytes.data());
    qToBigEndian<quint16>(status, bytes.data() + 4);
    bytes.append(payload.data(), payload.size());
    return bytes;
}

} // namespace vesk::fuzz
