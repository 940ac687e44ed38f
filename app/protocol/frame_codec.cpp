#include "protocol/frame_codec.h"

namespace vesk {

std::optional<QString> FrameCodec::checkLength(quint32 length) {
    if (length < 2)
        return QStringLiteral("the server sent a frame of length %1, too short to hold a status").arg(length);
    if (length > maxLength)
        return QStringLiteral("the server announced a frame of %1 bytes, more than the limit of %2")
            .arg(length)
            .arg(maxLength);
    return std::nullopt;
}

} // namespace vesk
