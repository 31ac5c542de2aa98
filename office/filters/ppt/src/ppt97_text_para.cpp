// Paragraph runs of PowerPoint 97 text: their fields read and written by one walk, and a run
// built from the editable document's paragraph attribute and bullet.

#include <algorithm>

#include "ppt/ppt97_text_runs.h"
#include "ppt97_text_fields.h"
#include "ppt97_text_fonts.h"
#include "wordproc/bullet.h"
#include "wordproc/para_att.h"

namespace {

// The fields after the mask, in file order: the bullet flags when any of the four flag
// bits is set, the bullet character before its font, the size before the colour, as
// PowerPoint writes them.
template <class Io, class Run>
void ParaRunFields(Io& io, Run& run)
{
    const uint32_t m = run.m_nMask;
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kBulletFlagBits)) {
        io.field(run.m_nBulletFlags);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kBulletChar)) {
        io.field(run.m_nBulletChar);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kBulletFont)) {
        io.field(run.m_nBulletFont);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kBulletSize)) {
        io.field(run.m_nBulletSize);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kBulletColor)) {
        io.field(run.m_nBulletColor);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kAlign)) {
        io.field(run.m_nAlign);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kLineSpacing)) {
        io.field(run.m_nLineSpacing);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kSpaceBefore)) {
        io.field(run.m_nSpaceBefore);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kSpaceAfter)) {
        io.field(run.m_nSpaceAfter);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kLeftMargin)) {
        io.field(run.m_nLeftMargin);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kIndent)) {
        io.field(run.m_nIndent);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kDefaultTab)) {
        io.field(run.m_nDefaultTabSize);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kTabStops)) {
        io.tabs(run.m_tabs);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kFontAlign)) {
        io.field(run.m_nFontAlign);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kWrapBits)) {
        io.field(run.m_nWrapFlags);
    }
    if (ppt97_text::AnyOf(m, CPPTParaFormat::kTextDirection)) {
        io.field(run.m_nTextDirection);
    }
}

// A run as written: a run of mask 0 ends after its indent level.
template <class Io, class Run>
void ParaWrittenRun(Io& io, Run& run)
{
    io.field(run.m_nCount);
    io.field(run.m_nIndentLevel);
    if (run.m_nMask != 0) {
        io.field(run.m_nMask);
        ParaRunFields(io, run);
    }
}

template <class Io, class Run>
void ParaFormatFields(Io& io, Run& run)
{
    io.field(run.m_nMask);
    ParaRunFields(io, run);
}

// A run as read: the mask is always there.
template <class Io, class Run>
void ParaReadRun(Io& io, Run& run)
{
    io.field(run.m_nCount);
    io.field(run.m_nIndentLevel);
    ParaFormatFields(io, run);
}

int16_t ParaClamped16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// A sum of two twip values can leave the int range; held to it, it still lies far past 16 bits.
int16_t ParaMasterUnits16(int64_t twips)
{
    return ParaClamped16(PptTwipsToMaster(static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX))));
}

// The run's alignment code of an engine alignment (left, right, centre, justified, ...).
uint16_t ParaAlignmentCode(int engine)
{
    switch (engine) {
        case 1: return 2;
        case 2: return 1;
        case 3: return 3;
        case 6: return 4;
        default: return 0;
    }
}

constexpr uint16_t kParaCharacterBulletFlags = 0x0F;
constexpr uint32_t kParaCharacterBulletMask = 0xFF;
constexpr uint32_t kParaOtherBulletMask = 0x7F;
constexpr uint16_t kParaBulletSizePercent = 100;
constexpr int kParaMostIndentLevel = 4;

}  // namespace

uint32_t CPPTParaFormat::setData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& run) { ParaReadRun(io, run); });
}

uint32_t CPPTParaFormat::setFormatData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& run) { ParaFormatFields(io, run); });
}

uint32_t CPPTParaFormat::getLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& run) { ParaWrittenRun(io, run); });
}

uint32_t CPPTParaFormat::getFormatLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& run) { ParaFormatFields(io, run); });
}

uint32_t CPPTParaFormat::writeData(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& run) { ParaWrittenRun(io, run); });
}

uint32_t CPPTParaFormat::writeFormat(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& run) { ParaFormatFields(io, run); });
}

int CPPTParaFormat::setAttribute(const CParaAtt* att)
{
    if (att == nullptr) {
        return 0;
    }
    m_nMask |= kAlign | kSpaceBefore | kLeftMargin | kIndent;
    m_nAlign = ParaAlignmentCode(att->alignment());
    // A negative spacing is absolute, in master units (eight to the point).
    m_nSpaceBefore = ParaClamped16(-8 * (int64_t{att->spaceBefore} / 20));
    if (att->spaceAfter != 0) {
        m_nMask |= kSpaceAfter;
        m_nSpaceAfter = ParaClamped16(-8 * (int64_t{att->spaceAfter} / 20));
    }
    m_nLeftMargin = ParaMasterUnits16(att->leftIndent);
    m_nIndent = ParaMasterUnits16(int64_t{att->leftIndent} + att->firstIndent);
    if (att->defaultTab != 0) {
        m_nMask |= kDefaultTab;
        m_nDefaultTabSize =
            static_cast<uint16_t>(std::clamp<int32_t>(PptTwipsToMaster(att->defaultTab), 0, UINT16_MAX));
    }
    if ((att->paraFlags & CParaAtt::kLatinWordWrap) != 0) {
        m_nMask |= kCharWrap;
        m_nWrapFlags |= 0x1;
    }
    if ((att->paraFlags & CParaAtt::kWordUnitWrap) != 0) {
        m_nMask |= kWordWrap;
        m_nWrapFlags |= 0x2;
    }
    const int tabs = std::clamp(att->getTabCount(), 0, CParaAtt::kTabs);
    m_tabs.clear();
    if (tabs > 0) {
        m_nMask |= kTabStops;
        for (int i = 0; i < tabs; ++i) {
            m_tabs.push_back(CPPTTabStop{ParaMasterUnits16(att->tabPos[i]), att->tabAlign[i]});
        }
    }
    return 1;
}

int CPPTParaFormat::setBulletData(const CBullet* bullet, const CBulletItem* item, int level, const CPPLoader* source)
{
    if (bullet == nullptr || item == nullptr) {
        return 0;
    }
    m_nIndentLevel = static_cast<uint16_t>(std::clamp(level, 0, kParaMostIndentLevel));
    m_nMask |= kHasBullet | kBulletHasFont;
    m_nBulletFlags |= 0x3;
    const bool character = item->numberType == CBulletItem::kBulletChar;
    if (character) {
        m_nMask |= kBulletChar;
        const uint16_t c = item->character;
        m_nBulletChar = (c & 0xFF00) == 0xF000 ? static_cast<uint16_t>(c & 0xFF) : c;
    }
    // The font is always named (the mask's low byte below); a face the source lacks
    // falls back to its first font.
    uint16_t font = 0;
    m_nBulletFont = ppt97_text::RunFontIndex(source, bullet->att.engFontId, font) ? font : 0;
    m_nMask |= kBulletHasColor | kBulletColor;
    m_nBulletFlags |= 0x4;
    m_nBulletColor = CPPTCharFormat::kSchemeColourFlag | (bullet->att.textColor & 0x00FFFFFF);
    m_nMask |= kBulletHasSize | kBulletSize;
    m_nBulletFlags |= 0x8;
    m_nBulletSize = kParaBulletSizePercent;
    m_nBulletFlags = kParaCharacterBulletFlags;
    m_nMask |= character ? kParaCharacterBulletMask : kParaOtherBulletMask;
    return 1;
}
