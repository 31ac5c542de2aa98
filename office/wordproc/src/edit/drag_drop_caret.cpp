// The drop caret of a drag: a grey bar at the place under the pen, drawn by exclusive or so
// that the second drawing at the same place takes it away.
#include "graphics/tq_dc.h"
#include "graphics/tq_pen.h"
#include "laid_lines.h"
#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kBarPenStyle = 1;
constexpr int32_t kBarPenWidth = 2;
constexpr uint32_t kBarColour = 0x808080;

}  // namespace

void CCmdEngine::drawDragDropCaret(TqDC* dc, CLine* line, int position)
{
    CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    if (document == nullptr || frame == nullptr || !laid_lines::LaidOut(line)) {
        return;
    }
    const int32_t x = CTextProc::getCharPos(document, line, position);
    const int32_t spacing = CTextProc::getLineSpace(document, line, false, false);
    BPoint top(x, line->m_nBase - line->m_nAscent);
    BPoint bottom(x, line->m_nBase + line->m_nDescent + spacing / 2);
    frame2Logical(frame, top);
    frame2Logical(frame, bottom);
    if (dc != nullptr) {
        TqPen pen(kBarPenStyle, kBarPenWidth, kBarColour);
        TqPen* previousPen = dc->setPen(&pen);
        const int32_t previousRop = dc->setROP2(kTqRopXor);
        dc->drawLine(top.x, top.y, bottom.x, bottom.y);
        dc->setROP2(previousRop);
        dc->setPen(previousPen);
    }
    redraw = 18;
}

void CCmdEngine::hideDragDropCaret(TqDC* dc)
{
    if (dropCaretShown != 0) {
        drawDragDropCaret(dc, dropLine, dropPos);
    }
    dropCaretShown = 0;
}

void CCmdEngine::showDragDropCaret(TqDC* dc, const BPoint& point)
{
    CFrame* frame = getExistTextFrame(point, 1);
    CLocation place;
    if (frame == nullptr || (frame->m_pPage == nullptr && frame->getFirstLine() == nullptr) ||
        getLocation(frame, point, place, 0) == 0) {
        hideDragDropCaret(dc);
        return;
    }
    if (dropCaretShown != 0 && place.line == dropLine && place.index == dropPos && place.realColumn == dropBidiPos) {
        return;
    }
    hideDragDropCaret(dc);
    dropLine = place.line;
    dropPos = place.index;
    dropBidiPos = place.realColumn;
    drawDragDropCaret(dc, dropLine, dropPos);
    dropCaretShown = 1;
}
