#include "word97/word97_numbering.h"

void ANLD::setData(const W97Bytes& b, size_t offset)
{
    nfc = b.u8(offset);
    cxchTextBefore = b.u8(offset + 1);
    cxchTextAfter = b.u8(offset + 2);
    const uint8_t bits = b.u8(offset + 3);
    jc = bits & 3;
    fPrev = (bits >> 2) & 1;
    fHang = (bits >> 3) & 1;
    fSetBold = (bits >> 4) & 1;
    fSetItalic = (bits >> 5) & 1;
    fSetSmallCaps = (bits >> 6) & 1;
    fSetCaps = (bits >> 7) & 1;
    const uint8_t more = b.u8(offset + 4);
    fSetStrike = more & 1;
    fSetKul = (more >> 1) & 1;
    setFlags = static_cast<uint8_t>(more >> 1);
    kul = b.u8(offset + 5) & 7;
    ico = static_cast<uint8_t>((b.u8(offset + 5) >> 4) * 2);
    ftc = b.s16(offset + 6);
    hps = b.u16(offset + 8);
    iStartAt = b.u16(offset + 10);
    dxaIndent = b.s16(offset + 12);
    dxaSpace = b.s16(offset + 14);
    for (size_t i = 0; i < 4; ++i) {
        further[i] = b.u16(offset + 16 + 2 * i);
    }
    for (size_t i = 0; i < 16; ++i) {
        rgxch[i] = static_cast<char16_t>(b.u16(offset + 24 + 2 * i));
    }
    present = true;
}

void NUMRM::setData(const W97Bytes& b, size_t offset)
{
    fNumRM = b.u8(offset);
    spare = b.u8(offset + 1);
    ibstNumRM = b.s16(offset + 2);
    dttmNumRM = b.u32(offset + 4);
    for (size_t i = 0; i < 9; ++i) {
        rgbxchNums[i] = b.u8(offset + 8 + i);
        rgnfc[i] = b.u8(offset + 17 + i);
        PNBR[i] = b.s32(offset + 28 + 4 * i);
    }
    reserved = b.s16(offset + 26);
    for (size_t i = 0; i < 32; ++i) {
        xst[i] = static_cast<char16_t>(b.u16(offset + 64 + 2 * i));
    }
    present = true;
}
