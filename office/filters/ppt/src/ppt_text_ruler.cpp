#include "ppt/ppt_text_ruler.h"

#include "ebase/sv_stream.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"

PPTRuler::~PPTRuler() { TqFree(tabs); }

void PPTRuler::Read(SvStream& body)
{
    body >> mask;
    if ((mask & 2) != 0) {
        uint16_t levelCount = 0;
        body >> levelCount;
    }
    if ((mask & 1) != 0) {
        body >> defaultTab;
    }
    if ((mask & 4) != 0) {
        uint16_t count = 0;
        body >> count;
        // No more tabs than the atom holds (four bytes each), whatever the count claims.
        const uint32_t room = (body.Size() - body.Tell()) / 4;
        count = static_cast<uint16_t>(count < room ? count : room);
        TqFree(tabs);
        tabs = count == 0 ? nullptr : static_cast<PPTTab*>(TqMalloc(static_cast<int>(count * sizeof(PPTTab))));
        tabCount = tabs != nullptr ? count : 0;
        for (uint16_t i = 0; i < tabCount; ++i) {
            int16_t position = 0;
            uint16_t type = 0;
            body >> position >> type;
            tabs[i].position = TqMulDiv(position, 1440, 575);
            tabs[i].type = type;
        }
    }
    for (int i = 0; i < kPptStyleLevels; ++i) {
        if ((mask >> (3 + i) & 1) != 0) {
            body >> textOffsets[i];
        }
        if ((mask >> (8 + i) & 1) != 0) {
            body >> bulletOffsets[i];
        }
    }
}

bool PPTTextRulerInterpreter::GetDefaultTab(uint32_t level, int16_t& value) const
{
    if (ruler_ == nullptr || level >= kPptStyleLevels || (ruler_->mask & 1) == 0) {
        return false;
    }
    value = ruler_->defaultTab;
    return true;
}

bool PPTTextRulerInterpreter::GetTextOfs(uint32_t level, int16_t& value) const
{
    if (ruler_ == nullptr || level >= kPptStyleLevels || (ruler_->mask >> (3 + level) & 1) == 0) {
        return false;
    }
    value = ruler_->textOffsets[level];
    return true;
}

bool PPTTextRulerInterpreter::GetBulletOfs(uint32_t level, int16_t& value) const
{
    if (ruler_ == nullptr || level >= kPptStyleLevels || (ruler_->mask >> (8 + level) & 1) == 0) {
        return false;
    }
    value = ruler_->bulletOffsets[level];
    return true;
}
