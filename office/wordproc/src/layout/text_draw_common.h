// Small helpers the text drawing files share.
#pragma once

#include <cstdint>

#include "fonts/bfont.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"

namespace text_draw {

inline bool IsMark(uint16_t code) { return code == 10 || code == 11; }

inline int32_t Pos(const CLine* line, int i) { return static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]); }

inline bool HasPositions(const CLine* line)
{
    return line->m_arPos.count() > static_cast<uint32_t>(line->getCharNum());
}

inline int FaceLength(const uint16_t* face)
{
    int n = 0;
    while (n < BFont::kMaxName && face[n] != 0) {
        ++n;
    }
    return n;
}

inline const CTextAtt* AttOf(const FennikDoc* doc, const CCharSet* entry)
{
    return doc != nullptr && entry != nullptr ? doc->textAttArray.getAttr(entry->attrId) : nullptr;
}

}  // namespace text_draw
