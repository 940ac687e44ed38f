// One libFuzzer target: VESK_FUZZ_ENTRY names the entry function it runs.

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return vesk::fuzz::VESK_FUZZ_ENTRY(data, size);
}
