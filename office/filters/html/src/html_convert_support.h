// What the conversions of paragraphs, headings, quotes and boxes share: the paragraph
// attribute of a line, changed for its whole paragraph, borders in the document's terms, and
// the empty line a box's text leaves after its last closed paragraph.
#pragma once

#include <cstdint>

#include <algorithm>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"

namespace html_convert {

inline CParaAtt ParagraphOf(FennikDoc& doc, const CLine* line)
{
    CParaAtt att;
    doc.paraAttArray.getAttr(att, line->m_nParaAttrID);
    return att;
}

// Every line of the line's paragraph takes the attribute, marked for layout; with
// `onlyTheEnd`, when the attribute changes only by what its last line's height holds (the
// space after), only that line is marked, and nothing when it does not change at all.
inline void SetParagraph(FennikDoc& doc, CLine* line, const CParaAtt& att, bool onlyTheEnd = false)
{
    const int id = doc.paraAttArray.getAttrID(att);
    CLine* first = line->getStartLineOfPara();
    for (CLine* l = first != nullptr ? first : line; l != nullptr; l = l->getNext()) {
        const bool changed = l->m_nParaAttrID != id;
        l->m_nParaAttrID = id;
        if (!onlyTheEnd || (changed && l->isParaEnd())) {
            l->setStatus(CLine::kDirty, 1);
        }
        if (l->isParaEnd()) {
            break;
        }
    }
}

// Sides (1 top, 2 bottom, 4 left, 8 right) drawn in a solid line of the width and colour
// (0x00BBGGRR, -1 black); a width of 0 or below draws nothing.
inline void SetBorder(CParaAtt& att, uint8_t sides, int32_t width, int32_t color)
{
    if (sides == 0 || width <= 0) {
        return;
    }
    att.border.flagWord = (att.border.flagWord & ~0xFFu) | sides;
    att.border.lineStyle = 1;
    att.border.penType = 1;
    att.border.lineWidth = static_cast<uint16_t>(width > 0xFFFF ? 0xFFFF : width);
    att.border.lineColor = color == -1 ? 0 : color;
}

// A box (a cell, a division) starts as one empty paragraph; a closed paragraph read into it
// ends its own line, leaving that first one empty after it. A last line holding only its
// paragraph end after a line of text goes, the caret on the line before.
inline void DropTrailingEmptyLine(FennikDoc& doc, CFrame& frame)
{
    constexpr uint16_t kParagraphEnd = 10;
    CLine* last = frame.getLastLine();
    CLine* previous = last != nullptr ? last->getPrevInFrame() : nullptr;
    if (previous == nullptr || last->getCharNum() != 1 || last->getCharSet(0)->code != kParagraphEnd ||
        !previous->endsWithParagraphMark()) {
        return;
    }
    CLineList* lines = frame.lineList();
    if (lines == nullptr) {
        return;
    }
    doc.cmdEngine.caret.update(previous, std::max(0, previous->getCharNum() - 1), CCaret::kCaret, 0, 0);
    lines->remove(last);
}

}  // namespace html_convert
