#include "wordproc/text_att.h"

#include <algorithm>
#include <tuple>

#include "common/porting.h"

uint16_t CTextAtt::m_sOldShade = 0;

namespace {

auto Fields(const CTextAtt& a)
{
    return std::tie(a.linkType, a.subType, a.hanFontId, a.engFontId, a.hanSize, a.engSize, a.styleBits, a.hanWidthRatio,
                    a.engWidthRatio, a.extraByte1, a.drawOptions, a.letterSpacing, a.baselineOffset, a.styleId,
                    a.textColor, a.backColor, a.backColorSet, a.extraByte2, a.extraByte3, a.scriptBits);
}

template <size_t I = 0, class Tuple>
int CountDifferences(const Tuple& a, const Tuple& b)
{
    if constexpr (I == std::tuple_size_v<Tuple>) {
        return 0;
    } else {
        return (std::get<I>(a) != std::get<I>(b) ? 1 : 0) + CountDifferences<I + 1>(a, b);
    }
}

// Whole points rounded down, stepped by one point up or down (never below one point, never
// past the largest whole point the 16-bit size holds).
uint16_t SteppedSize(uint16_t size, int step)
{
    constexpr int kLargestPoints = 0xFFFF / 20;
    int points = size / 20;
    points = step == 1 ? std::min(points + 1, kLargestPoints) : (points > 1 ? points - 1 : 1);
    return static_cast<uint16_t>(points * 20);
}

void CopyBits(uint16_t& target, uint16_t source, uint16_t bits)
{
    target = static_cast<uint16_t>((target & ~bits) | (source & bits));
}

struct StyleMask {
    uint32_t mask;
    uint16_t bits;
};
constexpr StyleMask kStyleMasks[] = {
    {0x20, CTextAtt::kBold},
    {0x40, CTextAtt::kItalic},
    {0x80, CTextAtt::kUnderline},
    {0x100, CTextAtt::kStrikeout},
    {0x200, CTextAtt::kOutline},
    {0x400, CTextAtt::kDecorationBack},
    {0x800, CTextAtt::kShadow},
    {0x1000, 0x0400},
    {0x2000, 0x0300},
    {0x400000, CTextAtt::kEmbossed},
    {0x800000, CTextAtt::kEngraved},
};

}  // namespace

void CTextAtt::init()
{
    linkType = subType = 0;
    hanFontId = engFontId = 0;
    hanSize = engSize = 200;
    styleBits = hanWidthRatio = engWidthRatio = 0;
    extraByte1 = drawOptions = 0;
    letterSpacing = baselineOffset = 0;
    styleId = 0;
    textColor = 0;
    backColor = 0xFFFFFF;
    backColorSet = extraByte2 = extraByte3 = 0;
    scriptBits = 0;
}

bool CTextAtt::equals(const CTextAtt& other) const { return Fields(*this) == Fields(other); }

size_t CTextAtt::hash() const
{
    size_t h = 1469598103934665603ull;
    std::apply([&](const auto&... field) { ((h = (h ^ static_cast<size_t>(field)) * 1099511628211ull), ...); },
               Fields(*this));
    return h;
}

int CTextAtt::differences(const CTextAtt& other) const { return CountDifferences(Fields(*this), Fields(other)); }

void CTextAtt::reverseColor()
{
    uint32_t kept = textColor;
    textColor = backColor;
    backColor = kept;
    backColorSet = 1;
}

void CTextAtt::setTextAttWithApply(CTextAtt& target, const CTextAtt& source, uint32_t mask, int step)
{
    if ((mask & 0x1) != 0) {
        target.hanFontId = target.engFontId = source.hanFontId;
    }
    if ((mask & 0x2) != 0) {
        target.engFontId = source.engFontId;
    }
    if (step != 0) {
        // Stepped, each size follows its own bit: a step of the second size alone leaves
        // the first.
        if ((mask & 0x4) != 0) {
            target.hanSize = SteppedSize(target.hanSize, step);
        }
        if ((mask & 0x8) != 0) {
            target.engSize = SteppedSize(target.engSize, step);
        }
    } else {
        if ((mask & 0x4) != 0) {
            target.hanSize = target.engSize = source.hanSize;
        }
        if ((mask & 0x8) != 0) {
            target.engSize = source.engSize;
        }
        if (target.hanSize == 0) {
            target.hanSize = 200;
        }
        if (target.engSize == 0) {
            target.engSize = 200;
        }
    }
    bool plain = (mask & 0x10) != 0 && (source.styleBits & ~0x3) == 0;
    if (plain) {
        target.styleBits &= 0x3;
    } else {
        for (const StyleMask& m : kStyleMasks) {
            if ((mask & m.mask) != 0) {
                CopyBits(target.styleBits, source.styleBits, m.bits);
            }
        }
    }
    if ((target.styleBits & kEngraved) != 0 && (target.styleBits & kEmbossed) != 0) {
        target.styleBits &= (source.styleBits & kEmbossed) != 0 ? ~kEngraved : ~kEmbossed;
    }
    if ((mask & 0x8000) != 0) {
        target.hanWidthRatio = target.engWidthRatio = source.hanWidthRatio;
    }
    if ((mask & 0x20000) != 0) {
        target.textColor = source.textColor;
    }
    if ((mask & 0x40000) != 0) {
        target.backColor = source.backColor;
    }
    if ((mask & 0x80000) != 0) {
        target.backColorSet = source.backColorSet;
    }
    if ((mask & 0x100000) != 0) {
        target.styleId = source.styleId;
    }
    if ((mask & 0x200000) != 0) {
        target.baselineOffset = source.baselineOffset;
    }
    if ((mask & 0x1000000) != 0) {
        target.letterSpacing = source.letterSpacing;
        CopyBits(target.scriptBits, source.scriptBits, kScriptAbsoluteSpacing);
    }
    if ((mask & 0x4000) != 0) {
        CopyBits(target.styleBits, source.styleBits, kSuperscript | kSubscript);
    }
}

int CTextAtt::compareTextAttrMask(CTextAtt& a, const CTextAtt& b, uint32_t& mask)
{
    auto drop = [&](uint32_t bit, bool differ) {
        if (differ) {
            mask &= ~bit;
        }
    };
    drop(0x1, a.hanFontId != b.hanFontId);
    drop(0x2, a.engFontId != b.engFontId);
    drop(0x4, a.hanSize != b.hanSize);
    drop(0x8, a.engSize != b.engSize);
    drop(0x10, (a.styleBits & ~0x3) != (b.styleBits & ~0x3));
    if ((b.styleBits & kShadow) != 0 && m_sOldShade == 0) {
        m_sOldShade = static_cast<uint16_t>(b.styleBits & kShadowOptions) | 0x8000;
    }
    if (m_sOldShade != 0) {
        CopyBits(a.styleBits, m_sOldShade, kShadowOptions);
    }
    for (const StyleMask& m : kStyleMasks) {
        drop(m.mask, (a.styleBits & m.bits) != (b.styleBits & m.bits));
    }
    drop(0x4000, (a.styleBits & 0x3) != (b.styleBits & 0x3));
    drop(0x8000, a.hanWidthRatio != b.hanWidthRatio);
    drop(0x20000, a.textColor != b.textColor);
    drop(0x40000, a.backColor != b.backColor);
    drop(0x80000, a.backColorSet != b.backColorSet);
    drop(0x100000, a.styleId != b.styleId);
    drop(0x200000, a.baselineOffset != b.baselineOffset);
    drop(0x1000000, a.letterSpacing != b.letterSpacing);
    return (mask & 0x1FFFFFF) != 0 ? 1 : -1;
}

int CTextAtt::equalTextAttrMark(CTextAtt& a, const CTextAtt& b)
{
    if ((b.styleBits & a.styleBits) == a.styleBits) {
        return 1;
    }
    if ((b.styleBits & kShadow) != 0) {
        if (m_sOldShade == 0) {
            m_sOldShade = static_cast<uint16_t>(b.styleBits & kShadowOptions) | 0x8000;
        }
        CopyBits(a.styleBits, b.styleBits, kShadowOptions);
    }
    return 0;
}

bool CTextAtt::needRearrangeChar(uint32_t mask) { return (mask & 0x100C07F) != 0; }

CTextAttArray::CTextAttArray() { init(); }

CTextAttArray& CTextAttArray::operator=(const CTextAttArray& other)
{
    if (this != &other) {
        entries.TqDuplicate(other.entries);
        defaultAttr = other.defaultAttr;
        lastHit = other.lastHit;
        used = other.used;
        Reindex();
    }
    return *this;
}

void CTextAttArray::init()
{
    entries.RemoveAll();
    used = 0;
    Append(CTextAtt());
    lastHit = 0;
    Reindex();
}

bool CTextAttArray::Append(const CTextAtt& attribute)
{
    if (used == entries.count()) {
        uint32_t grown = used < 16 ? 16 : (used * 2 < kMaxEntries ? used * 2 : kMaxEntries);
        if (entries.resize(grown) == 0) {
            return false;
        }
    }
    *entries.at(used++) = attribute;
    return true;
}

void CTextAttArray::Reindex()
{
    index.clear();
    for (uint32_t i = 0; i < count(); ++i) {
        index.emplace(entries.at(i)->hash(), static_cast<uint16_t>(i));
    }
}

void CTextAttArray::getAttr(CTextAtt& record, int id) const { record = *getAttr(id); }

uint16_t CTextAttArray::getAttrID(const CTextAtt& attribute)
{
    uint32_t n = count();
    if (lastHit < n && entries.at(lastHit)->equals(attribute)) {
        return lastHit;
    }
    size_t h = attribute.hash();
    uint32_t found = n;
    auto range = index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second < found && entries.at(it->second)->equals(attribute)) {
            found = it->second;
        }
    }
    if (found < n) {
        lastHit = static_cast<uint16_t>(found);
        return lastHit;
    }
    if (n >= kMaxEntries || !Append(attribute)) {
        ++refused;
        BTrace(n >= kMaxEntries ? "text attribute table full: nearest attribute kept"
                                : "text attribute not stored: nearest attribute kept");
        return Nearest(attribute);
    }
    lastHit = static_cast<uint16_t>(n);
    index.emplace(h, lastHit);
    return lastHit;
}

uint16_t CTextAttArray::Nearest(const CTextAtt& attribute) const
{
    uint32_t best = 0;
    int fewest = attribute.differences(*entries.at(0));
    for (uint32_t i = 1; i < count() && fewest > 0; ++i) {
        int d = attribute.differences(*entries.at(i));
        if (d < fewest) {
            fewest = d;
            best = i;
        }
    }
    return static_cast<uint16_t>(best);
}
