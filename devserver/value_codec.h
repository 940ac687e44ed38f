#pragma once

#include "typed_value.h"

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

enum class Compression { None, Lz4, Zlib };

std::optional<Compression> compressionFromName(std::string_view name);
std::string_view compressionName(Compression compression);

// The bytes a record keeps for a value before compression: MessagePack for
// objects, arrays and other scalars, the decoded bytes of "bytes", the UTF-8
// text of strings, dates and times.
std::string encodeValue(Kind kind, const boost::json::value &value);

// What a record costs on disk. Small values, and values that do not shrink,
// are kept as they are, as a real engine would.
struct StoredForm {
    quint32 rawBytes = 0;
    quint32 storedBytes = 0;
    quint32 checksum = 0;
    bool compressed = false;
};

StoredForm storedForm(Kind kind, const boost::json::value &value, Compression compression);

quint32 crc32(std::string_view bytes);

// Values shorter than this are never compressed: the frame costs more than it saves.
inline constexpr size_t kCompressionThreshold = 32;

} // namespace devserver
