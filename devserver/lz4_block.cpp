/*
 * Encodes and decodes the LZ4 block format. The compressor makes one forward pass, keeping a hash
 * table of 4096 slots keyed on 4-byte sequences that stores the latest position of each. When a
 * slot's candidate is within 65535 bytes and its 4 bytes really match, it extends the match and
 * emits the pending literals together with that match; otherwise it moves on one byte. The bytes
 * left from the anchor go out as a final literals-only sequence. The decompressor walks the
 * tokens, checking every read against the block and every write against maxOutput.
 */
#include "lz4_block.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace devserver {

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kLastLiterals = 5;     // a block always ends with this many literals
constexpr size_t kMatchStartLimit = 12; // no match may start closer than this to the end
constexpr size_t kMaxOffset = 65535;
constexpr int kHashBits = 12;

std::uint32_t read32(const char *p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

std::uint32_t hashOf(std::uint32_t sequence) {
    return (sequence * 2654435761u) >> (32 - kHashBits);
}

// Lengths of 255 or more use 255-bytes plus a remainder: 300 is written as 255 then 45.
void appendLength(std::string &out, size_t length) {
    while (length >= 255) {
        out += static_cast<char>(255);
        length -= 255;
    }
    out += static_cast<char>(length);
}

// The high nibble holds the literal count and the low nibble matchLength - 4, each capped at 15
// with the rest in extension bytes. For example, 20 literals and a 6-byte match give token 0xF2,
// then extension byte 5, the literals, and the offset in little-endian order. A matchLength of 0
// marks the final sequence, which has no offset.
void appendSequence(std::string &out, std::string_view literals, size_t offset,
                    size_t matchLength) {
    const size_t literalCode = literals.size() < 15 ? literals.size() : 15;
    const size_t matchCode =
        matchLength == 0 ? 0 : (matchLength - kMinMatch < 15 ? matchLength - kMinMatch : 15);
    out += static_cast<char>((literalCode << 4) | matchCode);
    if (literalCode == 15)
        appendLength(out, literals.size() - 15);
    out.append(literals);
    if (matchLength == 0)
        return;
    out += static_cast<char>(offset & 0xFF);
    out += static_cast<char>(offset >> 8);
    if (matchCode == 15)
        appendLength(out, matchLength - kMinMatch - 15);
}

} // namespace

std::string lz4Compress(std::string_view input) {
    std::string out;
    out.reserve(input.size() / 2 + 16);
    const size_t n = input.size();
    size_t anchor = 0;
    // Inputs of 12 bytes or fewer are never searched and come out as literals only.
    if (n > kMatchStartLimit) {
        std::vector<std::int32_t> table(size_t{1} << kHashBits, -1);
        const char *base = input.data();
        size_t ip = 0;
        // Stopping 12 bytes before the end keeps each read32 at ip in range and starts no match
        // inside the tail.
        while (ip + kMatchStartLimit < n) {
            const std::uint32_t sequence = read32(base + ip);
            const std::uint32_t h = hashOf(sequence);
            const std::int32_t candidate = table[h];
            // Each slot keeps only the latest position. A hash collision is caught by the 4-byte
            // comparison below.
            table[h] = static_cast<std::int32_t>(ip);
            if (candidate >= 0 && ip - static_cast<size_t>(candidate) <= kMaxOffset &&
                read32(base + candidate) == sequence) {
                const size_t ref = static_cast<size_t>(candidate);
                size_t length = kMinMatch;
                // Extension stops kLastLiterals bytes before the end, so the block's last 5 bytes
                // always remain literals.
                while (ip + length < n - kLastLiterals && base[ref + length] == base[ip + length])
                    ++length;
                appendSequence(out, input.substr(anchor, ip - anchor), ip - ref, length);
                // Positions inside a match are skipped and not entered into the table.
                ip += length;
                anchor = ip;
            } else {
                ++ip;
            }
        }
    }
    // Empty input still yields one token byte of zero.
    appendSequence(out, input.substr(anchor), 0, 0);
    return out;
}

std::optional<std::string> lz4Decompress(std::string_view block, size_t maxOutput) {
    std::string out;
    size_t i = 0;
    // A nibble of 15 means extension bytes follow. The running sum is checked against maxOutput,
    // so an oversized length fails before any copy.
    const auto readLength = [&](size_t length) -> std::optional<size_t> {
        if (length != 15)
            return length;
        while (true) {
            if (i >= block.size())
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(block[i++]);
            length += byte;
            if (length > maxOutput)
                return std::nullopt;
            if (byte != 255)
                return length;
        }
    };
    while (i < block.size()) {
        const auto token = static_cast<unsigned char>(block[i++]);
        const auto literals = readLength(token >> 4);
        if (!literals || block.size() - i < *literals || out.size() + *literals > maxOutput)
            return std::nullopt;
        out.append(block.substr(i, *literals));
        i += *literals;
        if (i == block.size())
            return out; // the last sequence has literals only
        if (block.size() - i < 2)
            return std::nullopt;
        const size_t offset = static_cast<unsigned char>(block[i]) |
                              (static_cast<size_t>(static_cast<unsigned char>(block[i + 1])) << 8);
        i += 2;
        auto match = readLength(token & 0x0F);
        if (!match || offset == 0 || offset > out.size())
            return std::nullopt;
        const size_t length = *match + kMinMatch;
        if (out.size() + length > maxOutput)
            return std::nullopt;
        // Byte by byte: a match may overlap the bytes it is producing.
        const size_t from = out.size() - offset;
        for (size_t k = 0; k < length; ++k)
            out += out[from + k];
    }
    // Reached when the block is empty or its last sequence carried a match.
    return std::nullopt; // a block never ends with a match
}

} // namespace devserver
