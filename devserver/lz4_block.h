#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// The LZ4 block format: what "compress lz4" really stores, so the sizes the
// server reports are measured, not guessed. A greedy single-pass encoder,
// fast rather than tight, like LZ4's default level.
std::string lz4Compress(std::string_view input);

// Decodes a block made by lz4Compress (or any valid LZ4 block). Returns
// nothing for a malformed block or when the output would exceed maxOutput.
std::optional<std::string> lz4Decompress(std::string_view block, size_t maxOutput);

} // namespace devserver
