// Character runs of PowerPoint 97 text: their fields read and written by one walk, and a
// run built from the editable document's text attribute.

#include <algorithm>

#include "ppt/ppt97_text_runs.h"
#include "ppt97_text_fields.h"
#include "ppt97_text_fonts.h"
#include "wordproc/text_att.h"

namespace {

// The fields after the mask, in file order (colour before position).
template <class Io, class Run>
void CharRunFields(Io& io, Run& run)
{
    const uint32_t m = run.m_nMask;
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kStyleBits)) {
        io.field(run.m_nStyle);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kFont)) {
        io.field(run.m_nFont);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kAsianFont)) {
        io.field(run.m_nAsianFont);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kAnsiFont)) {
        io.field(run.m_nAnsiFont);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kSymbolFont)) {
        io.field(run.m_nSymbolFont);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kSize)) {
        io.field(run.m_nSize);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kColor)) {
        io.field(run.m_nColor);
    }
    if (ppt97_text::AnyOf(m, CPPTCharFormat::kPosition)) {
        io.field(run.m_nPosition);
    }
}

template <class Io, class Run>
void CharFormatFields(Io& io, Run& run)
{
    io.field(run.m_nMask);
    CharRunFields(io, run);
}

template <class Io, class Run>
void CharWholeRun(Io& io, Run& run)
{
    io.field(run.m_nCount);
    CharFormatFields(io, run);
}

// The run's style bits of an attribute's.
struct CharStyleBit {
    uint16_t attribute;
    uint32_t run;
};
constexpr CharStyleBit kCharAttributeStyles[] = {
    {CTextAtt::kBold, CPPTCharFormat::kBold},           {CTextAtt::kItalic, CPPTCharFormat::kItalic},
    {CTextAtt::kUnderline, CPPTCharFormat::kUnderline}, {CTextAtt::kShadow, CPPTCharFormat::kShadow},
    {CTextAtt::kEmbossed, CPPTCharFormat::kEmboss},
};

}  // namespace

uint32_t CPPTCharFormat::setData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& run) { CharWholeRun(io, run); });
}

uint32_t CPPTCharFormat::setFormatData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& run) { CharFormatFields(io, run); });
}

uint32_t CPPTCharFormat::getLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& run) { CharWholeRun(io, run); });
}

uint32_t CPPTCharFormat::getFormatLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& run) { CharFormatFields(io, run); });
}

uint32_t CPPTCharFormat::writeData(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& run) { CharWholeRun(io, run); });
}

uint32_t CPPTCharFormat::writeFormat(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& run) { CharFormatFields(io, run); });
}

int CPPTCharFormat::setAttribute(const CTextAtt* att, const CPPLoader* source)
{
    if (att == nullptr) {
        return 0;
    }
    for (const CharStyleBit& bit : kCharAttributeStyles) {
        if ((att->styleBits & bit.attribute) != 0) {
            m_nMask |= bit.run;
        }
    }
    if ((att->styleBits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0) {
        m_nMask |= kPosition;
        m_nPosition = (att->styleBits & CTextAtt::kSuperscript) != 0 ? kSuperscriptPosition
                                                                     : static_cast<int16_t>(-kSuperscriptPosition);
    }
    m_nStyle = static_cast<uint16_t>(m_nMask & kStyleBits);
    // A face the source file lacks is left to the master's font rather than named wrongly.
    if (ppt97_text::RunFontIndex(source, att->engFontId, m_nFont)) {
        m_nMask |= kFont;
    }
    if (ppt97_text::RunFontIndex(source, att->hanFontId, m_nAsianFont)) {
        m_nMask |= kAsianFont;
    }
    m_nMask |= kSize | kColor;
    m_nSize = static_cast<uint16_t>(att->hanSize / 20);
    m_nColor = kSchemeColourFlag | (att->textColor & 0x00FFFFFF);
    return 1;
}
