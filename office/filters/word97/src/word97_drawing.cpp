#include "word97/word97_drawing.h"

#include <algorithm>

void CFSPA::setData(const W97Bytes& b, size_t offset)
{
    spid = b.s32(offset);
    xaLeft = b.s32(offset + 4);
    yaTop = b.s32(offset + 8);
    xaRight = b.s32(offset + 12);
    yaBottom = b.s32(offset + 16);
    const uint16_t bits = b.u16(offset + 20);
    fHdr = bits & 1;
    bx = (bits >> 1) & 3;
    by = (bits >> 3) & 3;
    wr = (bits >> 5) & 0xF;
    wrk = (bits >> 9) & 0xF;
    fRcaSimple = (bits >> 13) & 1;
    fBelowText = (bits >> 14) & 1;
    fAnchorLock = (bits >> 15) & 1;
    cTxbx = b.s32(offset + 22);
}

void FTXBXS::setData(const W97Bytes& b, size_t offset)
{
    iNextReuse = b.s32(offset);
    cReusable = b.s32(offset + 4);
    fReusable = b.s16(offset + 8);
    reserved = b.u32(offset + 10);
    lid = b.s32(offset + 14);
    txidUndo = b.s32(offset + 18);
}

bool CFSPA::impossible() const
{
    constexpr uint32_t kLargest = 0x0FFFFFFF;
    return static_cast<uint32_t>(xaLeft) > kLargest && static_cast<uint32_t>(yaTop) > kLargest &&
           static_cast<uint32_t>(xaRight) > kLargest && static_cast<uint32_t>(yaBottom) > kLargest;
}
