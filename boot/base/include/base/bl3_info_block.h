// The information block of one copy of the main boot loader (`BL3IB`): the first 32 bytes
// of its block's first page, little-endian words. Download mode writes it after a new copy;
// nandboot reads both to choose the copy it starts.
#pragma once

#include "base/le_bytes.h"

#include <cstdint>

constexpr uint32_t BL3_INFO1_ADDR = 0x1F200000u, BL3_INFO2_ADDR = 0x1F240000u;
constexpr uint32_t BL3_INFO_MAGIC1 = 0x6FC193DFu, BL3_INFO_MAGIC2 = 0x90CF16DFu;
constexpr uint32_t BL3_INFO_SIZE = 32;
// How much of a copy nandboot reads and starts: a longer main boot loader never runs whole.
constexpr uint32_t BL3_READ_SIZE = 0x180000u;

struct BL3IB {
    uint32_t nMagic1[2];
    uint32_t nAge1;
    uint32_t nDummy1;
    uint32_t nMagic2[2];
    uint32_t nAge2;
    uint32_t nDummy2;
};

// Reads the block from its 32 bytes; true when it is valid: both magic pairs present and
// the two ages equal.
inline bool BL3IB_Parse(const uint8_t* raw, BL3IB* block)
{
    block->nMagic1[0] = le32_get(raw + 0);
    block->nMagic1[1] = le32_get(raw + 4);
    block->nAge1 = le32_get(raw + 8);
    block->nDummy1 = le32_get(raw + 12);
    block->nMagic2[0] = le32_get(raw + 16);
    block->nMagic2[1] = le32_get(raw + 20);
    block->nAge2 = le32_get(raw + 24);
    block->nDummy2 = le32_get(raw + 28);
    return block->nMagic1[0] == BL3_INFO_MAGIC1 && block->nMagic1[1] == BL3_INFO_MAGIC2 &&
           block->nMagic2[0] == BL3_INFO_MAGIC1 && block->nMagic2[1] == BL3_INFO_MAGIC2 && block->nAge1 == block->nAge2;
}

// The 32 bytes of a block whose two age words are `age1` and `age2` (equal in a valid one).
inline void BL3IB_Format(uint32_t age1, uint32_t age2, uint8_t* raw)
{
    const uint32_t words[8] = {BL3_INFO_MAGIC1, BL3_INFO_MAGIC2, age1, 0, BL3_INFO_MAGIC1, BL3_INFO_MAGIC2, age2, 0};
    for (uint32_t i = 0; i < 8; ++i)
        le32_put(raw + 4 * i, words[i]);
}
