#include "gif_lzw.h"

namespace gif_detail {

namespace {

// The next code of the current width, least significant bit first; -1 when the blocks end
// with bits still pending (a cut code stream), abandoned when they end with none.
int GetCode(CImageLoader& input, GifLzwState& s)
{
    while (s.currentBit + s.codeSize > s.lastBit) {
        if (s.done) {
            if (s.currentBit >= s.lastBit) {
                throw GifAbandoned{};
            }
            return -1;
        }
        s.buffer[0] = s.buffer[s.lastByte - 2];
        s.buffer[1] = s.buffer[s.lastByte - 1];
        int count = GetDataBlock(input, s, s.buffer + 2);
        if (count == 0) {
            s.done = true;
        }
        s.lastByte = 2 + count;
        s.currentBit = (s.currentBit - s.lastBit) + 16;
        s.lastBit = (2 + count) * 8;
    }
    int code = 0;
    for (int j = 0; j < s.codeSize; ++j) {
        int bit = s.currentBit + j;
        code |= ((s.buffer[bit >> 3] >> (bit & 7)) & 1) << j;
    }
    s.currentBit += s.codeSize;
    return code;
}

// Nothing in the table is cleared: a stream may send a clear code before every code.
void ResetTable(GifLzwState& s)
{
    s.codeSize = s.minCodeSize + 1;
    s.limit = 2 * s.clearCode;
    s.nextFree = s.clearCode + 2;
    s.stackTop = 0;
}

void Push(GifLzwState& s, int value)
{
    if (s.stackTop >= static_cast<int>(sizeof s.stack / sizeof s.stack[0])) {
        throw GifAbandoned{};
    }
    s.stack[s.stackTop++] = static_cast<uint16_t>(value);
    ++s.tableSteps;
}

// The end code: the rest of the image's data is skipped.
int EndOfImage(CImageLoader& input, GifLzwState& s)
{
    SkipDataBlocks(input, s);
    s.done = true;
    s.currentBit = s.lastBit;
    return -2;
}

// The first code after a start or a clear code, skipping further clear codes.
int FirstCode(CImageLoader& input, GifLzwState& s)
{
    int code;
    do {
        code = GetCode(input, s);
    } while (code == s.clearCode);
    if (code == s.endCode) {
        return EndOfImage(input, s);
    }
    if (code > s.endCode) {
        throw GifAbandoned{};  // nothing in the table yet that it could name
    }
    s.firstCode = s.oldCode = code;
    return code;
}

}  // namespace

int GetDataBlock(CImageLoader& input, GifLzwState& state, uint8_t* buffer)
{
    int count = input.getChar();
    state.zeroBlockSeen = count <= 0;
    if (count <= 0) {
        return 0;
    }
    uint8_t scratch[256];
    int got = input.Read(buffer != nullptr ? buffer : scratch, count);
    return got > 0 ? got : 0;
}

void SkipDataBlocks(CImageLoader& input, GifLzwState& state)
{
    while (!state.zeroBlockSeen && GetDataBlock(input, state, nullptr) > 0) {
    }
    state.zeroBlockSeen = true;
}

void StartLZW(GifLzwState& s, int minCodeSize)
{
    if (minCodeSize < 1 || minCodeSize > 11) {
        throw GifAbandoned{};
    }
    s.minCodeSize = minCodeSize;
    s.clearCode = 1 << minCodeSize;
    s.endCode = s.clearCode + 1;
    ResetTable(s);
    s.currentBit = 0;
    s.lastBit = 0;
    s.lastByte = 2;
    s.buffer[0] = s.buffer[1] = 0;
    s.done = false;
    s.zeroBlockSeen = false;
    s.fresh = true;
}

int LZWReadByte(CImageLoader& input, GifLzwState& s)
{
    if (s.fresh) {
        s.fresh = false;
        return FirstCode(input, s);
    }
    if (s.stackTop > 0) {
        return s.stack[--s.stackTop];
    }
    int code;
    while ((code = GetCode(input, s)) >= 0) {
        if (code == s.clearCode) {
            ResetTable(s);
            return FirstCode(input, s);
        }
        if (code == s.endCode) {
            return EndOfImage(input, s);
        }
        int incoming = code;
        if (code > s.nextFree) {
            throw GifAbandoned{};  // an entry not written since the last clear code
        }
        if (code == s.nextFree) {
            Push(s, s.firstCode);
            code = s.oldCode;
        }
        // Each entry's prefix was written before it, so the chain only descends.
        while (code >= s.clearCode) {
            Push(s, s.suffix[code]);
            code = s.prefix[code];
        }
        s.firstCode = code;
        Push(s, s.firstCode);
        if (s.nextFree < kGifMaxCodes) {
            s.prefix[s.nextFree] = static_cast<uint16_t>(s.oldCode);
            s.suffix[s.nextFree] = static_cast<uint16_t>(s.firstCode);
            ++s.nextFree;
            ++s.tableSteps;
            if (s.nextFree >= s.limit && s.limit < kGifMaxCodes) {
                s.limit *= 2;
                ++s.codeSize;
            }
        }
        s.oldCode = incoming;
        return s.stack[--s.stackTop];
    }
    return code;
}

}  // namespace gif_detail
