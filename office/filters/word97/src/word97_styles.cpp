#include "word97/word97_styles.h"

#include <algorithm>

#include "word97/word97_work.h"

void CSTSHI::setData(const W97Bytes& b, size_t offset)
{
    cstd = b.u16(offset);
    cbSTDBaseInFile = b.u16(offset + 2);
    flags = b.u16(offset + 4);
    stiMaxWhenSaved = b.u16(offset + 6);
    istdMaxFixedWhenSaved = b.u16(offset + 8);
    nVerBuiltInNamesWhenSaved = b.u16(offset + 10);
    ftcAsci = b.s16(offset + 12);
    ftcFE = b.s16(offset + 14);
    ftcOther = b.s16(offset + 16);
}

bool CDocSTD::setData(const W97Bytes& b, uint16_t baseSize)
{
    sti = b.u16(0) & 0x0FFF;
    stk = b.u16(2) & 0x000F;
    istdBase = b.u16(2) >> 4;
    cupx = b.u16(4) & 0x000F;
    istdNext = b.u16(4) >> 4;
    bchUpe = b.u16(6);
    grfstd = b.u16(8);
    const size_t base = baseSize == 18 ? 18 : 10;
    const uint16_t length = b.u16(base);
    if (length == 0) {
        return true;
    }
    if (length > 254) {
        return true;  // no name, and nothing after it can be placed
    }
    if (!b.holds(base + 2, 2 * (static_cast<size_t>(length) + 1))) {
        return false;
    }
    for (uint16_t i = 0; i < length; ++i) {
        name.push_back(static_cast<char16_t>(b.u16(base + 2 + 2 * i)));
    }
    size_t at = base + 2 + 2 * (static_cast<size_t>(length) + 1);
    // UPXs by their count: the TAPX, PAPX and CHPX kept as their kinds come.
    std::vector<uint8_t>* order[3] = {nullptr, nullptr, nullptr};
    std::vector<uint8_t> tapx;
    switch (cupx) {
        case 1: order[0] = &chpx; break;
        case 2: order[0] = &papx, order[1] = &chpx; break;
        case 3: order[0] = &tapx, order[1] = &papx, order[2] = &chpx; break;
        default: break;
    }
    for (std::vector<uint8_t>* upx : order) {
        if (upx == nullptr) {
            break;
        }
        at += at & 1;
        const uint16_t size = b.u16(at);
        if (!b.holds(at, 2 + static_cast<size_t>(size))) {
            return false;
        }
        upx->assign(b.data + at + 2, b.data + at + 2 + size);
        at += 2 + size;
    }
    return true;
}

CDocSTD* CDocSTD::find(const StyleList& styles, uint16_t istd)
{
    // The sheet's styles are kept in istd order.
    const auto at =
        std::lower_bound(styles.begin(), styles.end(), istd, [](const std::unique_ptr<CDocSTD>& style, uint16_t id) {
            ++w97::Work().styleLookups;
            return style->istd < id;
        });
    return at != styles.end() && (*at)->istd == istd ? at->get() : nullptr;
}

void CDocSTD::createStyle(const StyleList& styles)
{
    if (chp != nullptr) {
        return;
    }
    chp = std::make_unique<CHP>();
    pap = std::make_unique<PAP>();
    setBaseAttributeStyle(styles);
    setCharAttribute();
    setParaAttribute();
}

void CDocSTD::setBaseAttributeStyle(const StyleList& styles)
{
    // The bases not built yet, nearest first. The walk ends at a style already built, a
    // missing base, or one met before (a loop back, or a style naming itself); the chain is
    // built from its far end so that one as long as the sheet costs no stack.
    std::vector<CDocSTD*> chain;
    building = true;
    for (const CDocSTD* at = this; at->istdBase != kNoBase;) {
        CDocSTD* base = find(styles, at->istdBase);
        if (base == nullptr || base->building || base->chp != nullptr) {
            break;
        }
        base->building = true;
        chain.push_back(base);
        at = base;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CDocSTD& style = **it;
        style.chp = std::make_unique<CHP>();
        style.pap = std::make_unique<PAP>();
        style.copyBase(styles);
        style.setCharAttribute();
        style.setParaAttribute();
        style.building = false;
    }
    copyBase(styles);
    building = false;
}

void CDocSTD::copyBase(const StyleList& styles)
{
    const CDocSTD* base = istdBase == kNoBase ? nullptr : find(styles, istdBase);
    if (base != nullptr && base != this && base->chp != nullptr && !base->building) {
        chp->setData(*base->chp);
        pap->setData(*base->pap);
    }
}

void CDocSTD::setCharAttribute()
{
    w97::WalkSprms({chpx.data(), chpx.size()}, [&](uint16_t opcode, const W97Bytes& operand) {
        ++w97::Work().styleSprms;
        chp->uncompressCHPXOpCode(opcode, operand);
    });
    chp->istd = istd;
}

void CDocSTD::setParaAttribute()
{
    const W97Bytes bytes{papx.data(), papx.size()};
    pap->istd = istd;
    if (bytes.size < 2) {
        return;
    }
    w97::WalkSprms(bytes.sub(2, bytes.size - 2), [&](uint16_t opcode, const W97Bytes& operand) {
        ++w97::Work().styleSprms;
        pap->uncompressPAPXOpCode(opcode, operand);
    });
}
