// The engine floor the picture harnesses decode on (started once a process, with a phone
// screen for the sized loads), and the check that a decode left no block of the engine's
// heap pool behind: the pool is the engine's own, out of LeakSanitizer's sight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzz_pictures {

// The engine floor up (the first call starts it) and the metafile player installed.
void EnsureEngine();

// Runs `decode` inside an escape point (a refused request may end it there) and aborts
// when the heap pool holds more blocks afterwards than before.
void ExpectNothingLeft(const std::function<void()>& decode);

// The picture `data` as the image API takes it: its information, then the memory load of
// `type` (0: recognised) at 1 x 1, 64 x 64 and the size its information gives.
void DecodeEveryWay(const uint8_t* data, size_t size, int type);

}  // namespace fuzz_pictures
