// Where a paragraph's shading and border go: the area each line's decoration covers and the
// runs of neighbouring lines that share one shading or one border.
#include <algorithm>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kHasBorders = 0x10;  // frame flag byte 2

// Lines a decoration can be drawn for: placed and laid out.
bool Decoratable(const CLine* line) { return line != nullptr && !line->isOverFrame() && !line->isDirty(); }

const tagPARABORDER& BorderOf(CParaAttArray* atts, const CLine* line)
{
    return atts->getAttr(line->m_nParaAttrID)->border;
}

void NoteBorders(CParaAttArray* atts, CFrame* frame, const CLine* line)
{
    if (frame != nullptr && BorderOf(atts, line).sides() != 0) {
        frame->m_flags[2] |= kHasBorders;
    }
}

bool SameShading(const tagPARABORDER& a, const tagPARABORDER& b)
{
    return a.shadePattern == b.shadePattern && a.shadeForeColor == b.shadeForeColor &&
           a.shadeBackColor == b.shadeBackColor;
}

}  // namespace

int CTextProc::getParaDecoDrawArea(FennikDoc* doc, CFrame* frame, CLine* line, BRect& rect)
{
    rect = BRect();
    if (doc == nullptr || frame == nullptr || line == nullptr || line->isOverFrame() || line->m_nBase == 0) {
        return 0;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    const int32_t space = para->getLineSpace(line, true, false);
    int32_t top = frame->m_rcFrame.top + line->m_nBase - line->m_nAscent;
    int32_t height = line->m_nAscent + line->m_nDescent;
    if (frame->m_nType == CFrame::kBasic) {
        height += space + 60;
        if (space < 0) {
            height += space - 30;
        }
    } else {
        height += para->getLineSpace(line, true, true);
        const bool firstInFrame = line->getPrevInFrame() == nullptr;
        if (line->isParaStart() && (frame->verticalAlign() == 0 || !firstInFrame)) {
            height += para->spaceBefore;
            top -= para->spaceBefore;
        }
        if (line->isParaEnd() && line->getNextInFrame() != nullptr) {
            height += para->spaceAfter;
        }
        if (space < 0) {
            height += space;
        }
    }
    const tagPARABORDER& border = para->border;
    rect = BRect(frame->m_rcFrame.left + para->leftIndent - border.spaceLeft, top,
                 frame->m_rcFrame.right - para->rightIndent + border.spaceRight, top + height + border.spaceBottom);
    rect.NormalizeRect();
    return 1;
}

CLine* CTextProc::getParaDecoBackgroundStart(CParaAttArray* atts, CFrame* frame, CLineList*, CLine* line)
{
    for (; Decoratable(line); line = line->getNextInFrame()) {
        NoteBorders(atts, frame, line);
        if (BorderOf(atts, line).shadeForeColor != -1) {
            return line;
        }
    }
    return nullptr;
}

CLine* CTextProc::getParaDecoBackgroundEnd(CParaAttArray* atts, CFrame* frame, CLineList*, CLine* start)
{
    if (!Decoratable(start)) {
        return nullptr;
    }
    CLine* end = start;
    for (CLine* next = start->getNextInFrame(); Decoratable(next); next = next->getNextInFrame()) {
        NoteBorders(atts, frame, next);
        if (next->m_nParaAttrID != end->m_nParaAttrID && !SameShading(BorderOf(atts, next), BorderOf(atts, end))) {
            break;
        }
        end = next;
    }
    return end;
}

CLine* CTextProc::getParaDecoLineStart(CParaAttArray* atts, CLineList*, CLine* line)
{
    for (; Decoratable(line); line = line->getNextInFrame()) {
        if (BorderOf(atts, line).sides() != 0) {
            return line;
        }
    }
    return nullptr;
}

CLine* CTextProc::getParaDecoLineEnd(CParaAttArray* atts, CLineList*, CLine* start)
{
    if (!Decoratable(start)) {
        return nullptr;
    }
    CLine* end = start;
    for (CLine* next = start->getNextInFrame(); Decoratable(next); next = next->getNextInFrame()) {
        // As the layout spaces them: a border that differs in anything, spacing and indents
        // too, starts a box of its own.
        if (next->m_nParaAttrID != end->m_nParaAttrID &&
            !atts->getAttr(next->m_nParaAttrID)->sharesBorderWith(atts->getAttr(end->m_nParaAttrID))) {
            break;
        }
        end = next;
    }
    return end;
}

int CTextProc::getParaDecoRunArea(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last, BRect& rect)
{
    BRect end;
    if (getParaDecoDrawArea(doc, frame, first, rect) == 0 || getParaDecoDrawArea(doc, frame, last, end) == 0) {
        return 0;
    }
    rect.Union(end);
    return 1;
}

int CTextProc::getParaDecoBorderArea(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last, BRect& rect)
{
    if (getParaDecoRunArea(doc, frame, first, last, rect) == 0) {
        return 0;
    }
    if (frame->isVertical()) {
        return 1;
    }
    // The room the layout left above the first line and below the last (its spacing
    // included) holds the border's space and line.
    const CParaAtt* para = doc->paraAttArray.getAttr(last->m_nParaAttrID);
    const tagPARABORDER& border = para->border;
    const int32_t half = border.drawnWidth() / 2;
    const int32_t below = std::max(0, para->getLineSpace(last, true, false));
    rect.top = frame->m_rcFrame.top + first->m_nBase - first->m_nAscent - border.spaceTop - half;
    rect.bottom = frame->m_rcFrame.top + last->m_nBase + last->m_nDescent + below + border.spaceBottom + half;
    return 1;
}

int CTextProc::getParaDecoSideLines(const BRect& r, uint8_t sides, BRect out[4])
{
    const struct {
        uint8_t bit;
        BRect segment;
    } edges[] = {{tagPARABORDER::kTop, BRect(r.left, r.top, r.right, r.top)},
                 {tagPARABORDER::kBottom, BRect(r.left, r.bottom, r.right, r.bottom)},
                 {tagPARABORDER::kLeft, BRect(r.left, r.top, r.left, r.bottom)},
                 {tagPARABORDER::kRight, BRect(r.right, r.top, r.right, r.bottom)}};
    int n = 0;
    for (const auto& e : edges) {
        if ((sides & e.bit) != 0) {
            out[n++] = e.segment;
        }
    }
    return n;
}
