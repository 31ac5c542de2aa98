// The older numbering records a paragraph's sprms carry: ANLD, Word 6's autonumbering of a
// paragraph (sprmPAnld80), and NUMRM, the revision mark of a paragraph's number
// (sprmPNumRM). Kept in the paragraph's properties, with nowhere in the editable document
// to go yet.
#pragma once

#include <cstdint>

#include "word97/word97_bytes.h"

struct ANLD {
    static constexpr size_t kSize = 84;
    uint8_t nfc = 0, cxchTextBefore = 0, cxchTextAfter = 0, jc = 0;
    uint8_t fPrev = 0, fHang = 0, fSetBold = 0, fSetItalic = 0, fSetSmallCaps = 0, fSetCaps = 0, fSetStrike = 0,
            fSetKul = 0;
    // The seven formatting flags after fSetStrike (fSetKul the first), bit by bit.
    uint8_t setFlags = 0;
    uint8_t kul = 0, ico = 0;
    int16_t ftc = 0;
    uint16_t hps = 0, iStartAt = 0;
    int16_t dxaIndent = 0, dxaSpace = 0;
    uint16_t further[4] = {};
    char16_t rgxch[16] = {};
    bool present = false;
    void setData(const W97Bytes& bytes, size_t offset);
};

struct NUMRM {
    static constexpr size_t kSize = 128;
    uint8_t fNumRM = 0, spare = 0;
    int16_t ibstNumRM = 0;
    uint32_t dttmNumRM = 0;
    uint8_t rgbxchNums[9] = {};
    uint8_t rgnfc[9] = {};
    int16_t reserved = 0;
    int32_t PNBR[9] = {};
    char16_t xst[32] = {};
    bool present = false;
    void setData(const W97Bytes& bytes, size_t offset);
};
