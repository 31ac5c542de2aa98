// The entry libFuzzer calls, bound at build time to one harness (VORN_FUZZ_ENTRY).
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return VORN_FUZZ_ENTRY(data, size); }
