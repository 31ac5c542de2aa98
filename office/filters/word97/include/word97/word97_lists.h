// The Word 97 list records of the table stream: LSTF (a list and its levels), LVLF (one
// level: its start, number style, number text and the paragraph and character properties it
// gives; the writer writes it too) and LFO (the override a paragraph's ilfo names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "word97/word97_bytes.h"

class LVLF {
public:
    static constexpr uint32_t kHeaderSize = 28;
    static constexpr uint8_t kBullet = 23;  // nfc of a bullet level

    LVLF() = default;
    // The defaults: start 1, decimal, no text.
    void init() { *this = LVLF{}; }
    void deleteData() { init(); }
    // One LVL at `position` of `bytes` (advanced past what was read), nothing read at or
    // past `end`: the header, the PAPX and CHPX bytes, the number text. The number text's
    // character count (a count past `end` read up to it); -1 when the header, a grpprl or
    // the count passes `end`.
    int setData(const W97Bytes& bytes, size_t& position, size_t end);
    // The LVL appended to `out`: the header (its grpprl lengths those of the grpprls, its
    // reserved word as kept), the PAPX and CHPX bytes, the number text. The bytes appended.
    size_t writeData(std::string& out) const;

    // The flag byte's fields.
    uint8_t jc() const { return flags & 0x03; }
    bool fLegal() const { return (flags & 0x04) != 0; }
    bool fNoRestart() const { return (flags & 0x08) != 0; }
    bool fPrev() const { return (flags & 0x10) != 0; }
    bool fPrevSpace() const { return (flags & 0x20) != 0; }
    bool fWord6() const { return (flags & 0x40) != 0; }

    int32_t iStartAt = 1;
    uint8_t nfc = 0, flags = 0;
    uint8_t rgbxchNums[9] = {};
    uint8_t ixchFollow = 0;
    int32_t dxaSpace = 400, dxaIndent = 0;
    uint8_t cbGrpprlChpx = 0, cbGrpprlPapx = 0;
    uint16_t reserved = 0;
    std::vector<uint8_t> grpprlPapx, grpprlChpx;
    std::u16string numberText;
    // The placeholders of the number text: the non-zero rgbxchNums.
    int placeholders = 0;

    W97Bytes papx() const { return {grpprlPapx.data(), grpprlPapx.size()}; }
    W97Bytes chpx() const { return {grpprlChpx.data(), grpprlChpx.size()}; }
};

class LSTF {
public:
    static constexpr uint32_t kSize = 28;
    static constexpr uint16_t kNoStyle = 0x0FFF;

    // The 28 bytes at `position` of `bytes`; the position advanced past them.
    void setData(const W97Bytes& bytes, size_t& position);
    bool fSimpleList() const { return (flags & 1) != 0; }
    // Its levels: one for a simple list, nine for any other.
    size_t levelCount() const { return fSimpleList() ? 1 : 9; }

    uint32_t lsid = 0, tplc = 0;
    uint16_t rgistdPara[9] = {kNoStyle, kNoStyle, kNoStyle, kNoStyle, kNoStyle, kNoStyle, kNoStyle, kNoStyle, kNoStyle};
    uint8_t flags = 1, reserved = 0;
    std::vector<LVLF> levels;
};

struct LFO {
    static constexpr uint32_t kSize = 16;

    // The override's list and level count at `position` of `bytes` (the override levels
    // that may follow the array are not read); the position advanced by 16.
    void setData(const W97Bytes& bytes, size_t& position);

    uint32_t lsid = 0;
    uint8_t clfolvl = 0;
};
