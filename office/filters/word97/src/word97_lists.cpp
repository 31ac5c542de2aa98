#include "word97/word97_lists.h"

#include <utility>

int LVLF::setData(const W97Bytes& bytes, size_t& position, size_t end)
{
    const W97Bytes b = bytes.sub(0, end);
    if (!b.holds(position, kHeaderSize)) {
        return -1;
    }
    const size_t at = position;
    iStartAt = b.s32(at);
    nfc = b.u8(at + 4);
    flags = b.u8(at + 5);
    placeholders = 0;
    for (size_t i = 0; i < 9; ++i) {
        rgbxchNums[i] = b.u8(at + 6 + i);
        placeholders += rgbxchNums[i] != 0 ? 1 : 0;
    }
    ixchFollow = b.u8(at + 15);
    dxaSpace = b.s32(at + 16);
    dxaIndent = b.s32(at + 20);
    cbGrpprlChpx = b.u8(at + 24);
    cbGrpprlPapx = b.u8(at + 25);
    reserved = b.u16(at + 26);
    position += kHeaderSize;
    // The paragraph's grpprl comes first in the file, the characters' after it.
    for (auto [out, size] : {std::pair{&grpprlPapx, cbGrpprlPapx}, std::pair{&grpprlChpx, cbGrpprlChpx}}) {
        if (!b.holds(position, size)) {
            return -1;
        }
        out->assign(b.data + position, b.data + position + size);
        position += size;
    }
    numberText.clear();
    if (!b.holds(position, 2)) {
        return -1;
    }
    const uint16_t count = b.u16(position);
    position += 2;
    // A count that runs past the end is read up to it.
    for (uint16_t i = 0; i < count && b.holds(position, 2); ++i, position += 2) {
        numberText.push_back(static_cast<char16_t>(b.u16(position)));
    }
    return static_cast<int>(numberText.size());
}

size_t LVLF::writeData(std::string& out) const
{
    const size_t before = out.size();
    const auto add = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
        }
    };
    add(static_cast<uint32_t>(iStartAt), 4);
    add(nfc, 1);
    add(flags, 1);
    for (uint8_t at : rgbxchNums) {
        add(at, 1);
    }
    add(ixchFollow, 1);
    add(static_cast<uint32_t>(dxaSpace), 4);
    add(static_cast<uint32_t>(dxaIndent), 4);
    add(static_cast<uint32_t>(grpprlChpx.size()), 1);
    add(static_cast<uint32_t>(grpprlPapx.size()), 1);
    add(reserved, 2);
    out.append(grpprlPapx.begin(), grpprlPapx.end());
    out.append(grpprlChpx.begin(), grpprlChpx.end());
    add(static_cast<uint32_t>(numberText.size()), 2);
    for (char16_t c : numberText) {
        add(c, 2);
    }
    return out.size() - before;
}

void LSTF::setData(const W97Bytes& bytes, size_t& position)
{
    lsid = bytes.u32(position);
    tplc = bytes.u32(position + 4);
    for (size_t i = 0; i < 9; ++i) {
        rgistdPara[i] = bytes.u16(position + 8 + 2 * i);
    }
    flags = bytes.u8(position + 26);
    reserved = bytes.u8(position + 27);
    position += kSize;
}

void LFO::setData(const W97Bytes& bytes, size_t& position)
{
    lsid = bytes.u32(position);
    clfolvl = bytes.u8(position + 12);
    position += kSize;
}
