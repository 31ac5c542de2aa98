// The GIF code stream: data blocks and the variable-width LZW codes read across them, as
// the GIF89a format defines them. Damaged data abandons the image by throwing
// GifAbandoned, which the decoder catches around one image.
#pragma once

#include <cstdint>
#include <cstring>

#include "images/image_loader.h"

struct GifAbandoned {};

constexpr int kGifMaxCodes = 4096;

struct GifLzwState {
    bool fresh = false;
    int codeSize = 0;
    int minCodeSize = 0;
    int nextFree = 0;
    int limit = 0;
    int firstCode = 0;
    int oldCode = 0;
    int clearCode = 0;
    int endCode = 0;
    // Entries from the end code on are written before any code can name them, and a code
    // below the clear code stands for itself: a clear code sets up nothing in the table.
    uint16_t prefix[kGifMaxCodes];
    uint16_t suffix[kGifMaxCodes];
    uint16_t stack[2 * kGifMaxCodes];
    int stackTop = 0;
    // The code reader: the last two bytes of the previous block, then the current one.
    uint8_t buffer[280];
    int currentBit = 0;
    int lastBit = 0;
    bool done = false;
    int lastByte = 0;
    // Whether the last data block read was the zero-length one that ends a block series.
    bool zeroBlockSeen = false;
    // Table entries set and values stacked since the start: what the code stream has cost,
    // which no stream of codes can make more than a few steps a code or a pixel.
    long tableSteps = 0;
};

namespace gif_detail {

// Cleared in place rather than assigned from a fresh state, which would be some 24 KB on a
// decoding fiber's stack; every member's initial value is zero.
inline void ClearLzwState(GifLzwState& state) { std::memset(static_cast<void*>(&state), 0, sizeof(state)); }

// One data block: its length byte, then that many bytes into `buffer` (256 bytes), or
// skipped when `buffer` is null. The bytes delivered; 0 for the terminator or when nothing
// could be read.
int GetDataBlock(CImageLoader& input, GifLzwState& state, uint8_t* buffer);
// Skips data blocks up to and with the zero-length one, unless it was the last one read.
void SkipDataBlocks(CImageLoader& input, GifLzwState& state);
// Starts the reader at a minimum code size (1 … 11; anything else abandons).
void StartLZW(GifLzwState& state, int minCodeSize);
// The next pixel value; -1 when the code stream ran out inside a code, -2 at its end code
// (after skipping the rest of the image's data). Abandons on codes the table does not hold
// yet (past the next free entry).
int LZWReadByte(CImageLoader& input, GifLzwState& state);

}  // namespace gif_detail
