/*
 * Works out the bytes a value would occupy on disk and what its record would cost. encodeValue
 * picks the raw bytes. storedForm checksums them and tries the chosen compressor, keeping the
 * compressed size only when it is smaller. Only sizes are recorded, never compressed bytes.
 * crc32's lookup table is built once, on first use.
 */
#include "value_codec.h"

#include "lz4_block.h"
#include "message_pack.h"

#include <QByteArray>

#include <array>

namespace json = boost::json;

namespace devserver {

namespace {

// Runs the real compressor only to measure its output.
size_t compressedSize(Compression compression, const std::string &bytes) {
    switch (compression) {
    case Compression::None:
        return bytes.size();
    case Compression::Lz4:
        return lz4Compress(bytes).size();
    case Compression::Zlib: {
        const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()), 6);
        // qCompress puts a four-byte length before the zlib stream.
        return packed.size() > 4 ? static_cast<size_t>(packed.size() - 4) : bytes.size();
    }
    }
    return bytes.size();
}

const std::array<quint32, 256> &crcTable() {
    // Each of the 256 entries comes from shifting its byte value through eight rounds.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

std::optional<Compression> compressionFromName(std::string_view name) {
    if (name == "none")
        return Compression::None;
    if (name == "lz4")
        return Compression::Lz4;
    if (name == "zlib")
        return Compression::Zlib;
    return std::nullopt;
}

std::string_view compressionName(Compression compression) {
    switch (compression) {
    case Compression::None:
        return "none";
    case Compression::Lz4:
        return "lz4";
    case Compression::Zlib:
        return "zlib";
    }
    return "none";
}

std::string encodeValue(Kind kind, const json::value &value) {
    std::string bytes;
    // Every string value, including dates, times and the Base64 text of bytes, is stored as text.
    // Only non-strings go to MessagePack.
    if (value.is_string()) {
        const auto &text = value.get_string();
        if (kind == Kind::Bytes) {
            // This decode is lenient. Values that came through normalizeValue were already checked
            // strictly.
            const QByteArray decoded = QByteArray::fromBase64(
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
            bytes.assign(decoded.constData(), static_cast<size_t>(decoded.size()));
        } else {
            bytes.assign(text.data(), text.size());
        }
        return bytes;
    }
    appendMessagePack(value, bytes);
    return bytes;
}

StoredForm storedForm(Kind kind, const json::value &value, Compression compression) {
    const std::string bytes = encodeValue(kind, value);
    StoredForm form;
    form.rawBytes = static_cast<quint32>(bytes.size());
    form.storedBytes = form.rawBytes;
    // The checksum covers the uncompressed bytes, so it does not change with the compression
    // setting.
    form.checksum = crc32(bytes);
    // A 20-byte value is never compressed. A 100-byte value that packs to 40 stores 40 and is
    // marked compressed, while one that would grow keeps 100.
    if (compression != Compression::None && bytes.size() >= kCompressionThreshold) {
        const size_t packed = compressedSize(compression, bytes);
        if (packed < bytes.size()) {
            form.storedBytes = static_cast<quint32>(packed);
            form.compressed = true;
        }
    }
    return form;
}

quint32 crc32(std::string_view bytes) {
    const auto &table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace devserver
