// The text ruler atom: each field present when its mask bit is, the levels' margins and
// indents interleaved.

#include "ppt/ppt97_text_ruler_atom.h"
#include "ppt97_text_fields.h"

namespace {

template <class Io, class Ruler>
void RulerAtomFields(Io& io, Ruler& ruler)
{
    io.field(ruler.m_nMask);
    const uint32_t m = ruler.m_nMask;
    if (ppt97_text::AnyOf(m, CPPTextRulerAtom::kLevelCount)) {
        io.field(ruler.m_nLevels);
    }
    if (ppt97_text::AnyOf(m, CPPTextRulerAtom::kDefaultTab)) {
        io.field(ruler.m_nDefaultTabSize);
    }
    if (ppt97_text::AnyOf(m, CPPTextRulerAtom::kTabStops)) {
        io.tabs(ruler.m_tabs);
    }
    for (int level = 0; level < CPPTextRulerAtom::kLevels; ++level) {
        if (ppt97_text::AnyOf(m, CPPTextRulerAtom::kLeftMarginFirst << level)) {
            io.field(ruler.m_nLeftMargin[level]);
        }
        if (ppt97_text::AnyOf(m, CPPTextRulerAtom::kIndentFirst << level)) {
            io.field(ruler.m_nIndent[level]);
        }
    }
}

}  // namespace

uint32_t CPPTextRulerAtom::setData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& ruler) { RulerAtomFields(io, ruler); });
}

uint32_t CPPTextRulerAtom::getLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& ruler) { RulerAtomFields(io, ruler); });
}

uint32_t CPPTextRulerAtom::writeData(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& ruler) { RulerAtomFields(io, ruler); });
}

uint8_t* CPPTextRulerAtom::create(uint32_t& length) const
{
    return ppt97_text::CreateBody(length, [this](auto& io) { io.record(*this); });
}
