#pragma once

// The fuzz entry points. Each is one libFuzzer target (tests/fuzz/fuzz_main.cpp)
// and is also run on every kept seed by seed_replay_test. Each returns 0 and
// reports a broken property through VESK_FUZZ_CHECK.

#include <cstddef>
#include <cstdint>

namespace vesk::fuzz {

// The frame codec on a byte stream fed in chunks, its frames split between
// notifications and responses the way the client does it.
int fuzzFrameCodec(const uint8_t *data, size_t size);
// A text command reply, through the codec, parsed into its lines.
int fuzzExecResult(const uint8_t *data, size_t size);
// A JSON call reply, through the codec, decoded with the depth limit; what the
// pretty printer and the encoder write must read back as the same value.
int fuzzJsonReply(const uint8_t *data, size_t size);
// Script splitting, and the bracket scan on a text typed in pieces.
int fuzzVsk(const uint8_t *data, size_t size);

} // namespace vesk::fuzz
