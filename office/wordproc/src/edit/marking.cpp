// Selection marking: press-and-drag, handle drags, double-tap words and paragraphs, fields
// kept whole, and the highlight itself, drawn by exclusive or so that painting a range a
// second time takes it away again. Only the difference between what is painted and what
// is selected is ever painted.
#include <algorithm>
#include <utility>

#include "graphics/tq_dc.h"
#include "laid_lines.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"

namespace {

using laid_lines::LaidOut;
using laid_lines::PageOf;

constexpr int32_t kXorRop = 7;
constexpr unsigned long kWhite = 0xFFFFFF;
// The client area less this on each side is where marking needs no scrolling.
constexpr int32_t kWorkAreaMargin = 12;
constexpr int32_t kHandleSquare = 50;
// A selection's handles stand this far above its start's line and below its end's, pixels.
constexpr int32_t kHandleReach = 35;
constexpr int32_t kAutoScrollStep = 20;

bool IsWhite(const CLine* line, int i)
{
    const CCharSet* c = line->getCharSet(i);
    return c == nullptr || c->isWhiteCharacterLink(false);
}

// Back over the entries that are not white space, and on to the next white entry.
int WordStartBefore(const CLine* line, int column)
{
    while (column > 0 && !IsWhite(line, column - 1)) {
        --column;
    }
    return column;
}

int WordEndAfter(const CLine* line, int column)
{
    const int n = line->getCharNum();
    while (column < n && !IsWhite(line, column)) {
        ++column;
    }
    return column;
}

// A place inside a field: the place before its start mark and after its end mark, found
// by walking out over nested fields.
struct FieldSpan {
    CLine* startLine;
    int start;
    CLine* endLine;
    int end;
};

constexpr int kFieldWalkLimit = 4000;

bool FieldAround(CLine* line, int column, FieldSpan& span)
{
    int depth = 0;
    int steps = 0;
    CLine* l = line;
    int i = column;
    bool found = false;
    while (l != nullptr && steps++ < kFieldWalkLimit) {
        if (i == 0) {
            l = l->getPrev();
            i = l != nullptr ? l->getCharNum() : 0;
            continue;
        }
        const CCharSet* c = l->getCharSet(--i);
        if (c->isFieldEndLink()) {
            ++depth;
        } else if (c->isFieldStartLink() && depth-- == 0) {
            span.startLine = l;
            span.start = i;
            found = true;
            break;
        }
    }
    if (!found) {
        return false;
    }
    depth = 0;
    l = line;
    i = column;
    while (l != nullptr && steps++ < 2 * kFieldWalkLimit) {
        if (i >= l->getCharNum()) {
            l = l->getNext();
            i = 0;
            continue;
        }
        const CCharSet* c = l->getCharSet(i++);
        if (c->isFieldStartLink()) {
            ++depth;
        } else if (c->isFieldEndLink() && depth-- == 0) {
            span.endLine = l;
            span.end = i;
            return true;
        }
    }
    return false;
}

int LogicalColumn(int column, int realColumn) { return realColumn >= 0 ? realColumn : column; }

}  // namespace

// ---- the highlight ----

void CCmdEngine::markingOneLine(TqDC* dc, CPage* page, CFrame* frame, CLine*, const BRect& rect)
{
    if (dc == nullptr || page == nullptr || rect.left == rect.right || rect.top == rect.bottom) {
        return;
    }
    if (page->m_nPageNum < startPage || page->m_nPageNum > endPage) {
        return;
    }
    // Run-around objects leave one band per line until the band list is built for them.
    BRect screen = rect;
    screen.NormalizeRect();
    page2Logical(page->m_nPageNum, screen);
    // Across a line, the edges stand where the glyphs' pens do: the frame's edge on screen and
    // the position within it, each rounded to whole pixels. Rounded as one, an edge fell a
    // pixel past a pen and left the ink of a glyph's first column out of the highlight.
    if (frame != nullptr && !frame->isVertical()) {
        BRect band = rect;
        band.NormalizeRect();
        const int32_t edge = page2LogicalX(page, frame->m_rcFrame.left);
        screen.left = edge + distanceDoc2LogicalX(band.left - frame->m_rcFrame.left);
        screen.right = edge + distanceDoc2LogicalX(band.right - frame->m_rcFrame.left);
    }
    if (screen.left == screen.right || screen.top == screen.bottom) {
        return;
    }
    const int32_t previous = dc->setROP2(kXorRop);
    dc->fillSolidRect(screen.left, screen.top, screen.right, screen.bottom, kWhite);
    dc->setROP2(previous);
}

void CCmdEngine::markingBidiOneLine(TqDC* dc, CPage* page, CFrame* frame, CLine* line, const BArray<BRect>& rects)
{
    if (rects.count() == 0 || rects[0u].IsEmpty()) {
        return;
    }
    for (uint32_t i = 0; i < rects.count(); ++i) {
        markingOneLine(dc, page, frame, line, rects[i]);
    }
}

void CCmdEngine::markLinePart(TqDC* dc, CLine* line, int from, int to, int realFrom, int realTo)
{
    CFrame* frame = line->getFrame();
    if (frame == nullptr) {
        return;
    }
    if (line->isRtl()) {
        BArray<BRect> rects;
        if (CTextProc::getBidiMarkingArea(document, frame, line, from, to, realFrom, realTo, rects) != 0) {
            markingBidiOneLine(dc, frame->m_pPage, frame, line, rects);
        }
        return;
    }
    BRect part;
    if (CTextProc::getMarkingArea(document, frame, line, from, to, part) != 0) {
        markingOneLine(dc, frame->m_pPage, frame, line, part);
    }
}

void CCmdEngine::reverseMark(TqDC* dc, CLine* line1, CLine* line2, int pos1, int pos2, int real1, int real2)
{
    if (document == nullptr || line1 == nullptr || line2 == nullptr || !LaidOut(line1) ||
        AppStatic().bulkInsertion != 0) {
        return;
    }
    if (line1 == line2 && pos1 == pos2 && real1 == real2) {
        return;
    }
    if (line1 == line2) {
        if (pos1 > pos2) {
            std::swap(pos1, pos2);
            std::swap(real1, real2);
        }
        markLinePart(dc, line1, pos1, pos2, real1, real2);
        return;
    }
    for (CLine* line = line1; line != nullptr; line = line->getNext()) {
        const int page = PageOf(line);
        if (page > endPage || (line == line2 && !LaidOut(line))) {
            return;
        }
        if (page >= startPage && LaidOut(line)) {
            const bool first = line == line1;
            const bool last = line == line2;
            markLinePart(dc, line, first ? pos1 : -1, last ? pos2 : -1, first ? real1 : -1, last ? real2 : -1);
        }
        if (line == line2) {
            return;
        }
    }
}

void CCmdEngine::reverseDuringMark(TqDC* dc, CLine* line1, CLine* line2, int pos1, int pos2, int real1, int real2)
{
    if (line1 == nullptr || line2 == nullptr || (line1 == line2 && pos1 == pos2)) {
        return;
    }
    const CFrame* f1 = line1->getFrame();
    const CFrame* f2 = line2->getFrame();
    if (f1 == nullptr || f2 == nullptr || f1->m_nType != f2->m_nType) {
        return;
    }
    redraw = 18;
    CTextProc::minMaxLineChar(line1, pos1, real1, line2, pos2, real2);
    reverseMark(dc, line1, line2, pos1, pos2, real1, real2);
}

void CCmdEngine::reverseSelection(TqDC* dc)
{
    reverseDuringMark(dc, caret.anchorLine, caret.line, caret.anchorColumn, caret.column, caret.anchorRealColumn,
                      caret.realColumn);
}

void CCmdEngine::repaintToMovingEnd(TqDC* dc)
{
    reverseDuringMark(dc, paintedLine, caret.line, paintedPos, caret.column, paintedBidiPos, caret.realColumn);
    paintedLine = caret.line;
    paintedPos = caret.column;
    paintedBidiPos = caret.realColumn;
}

void CCmdEngine::reverseAllStatusOfView(TqDC* dc)
{
    if (caret.status == CCaret::kSelection && caret.frame != nullptr) {
        reverseSelection(dc);
        return;
    }
    // Painting the cell highlight once more over fresh page images shows it again.
    CTableEngine* tables = getTableEngine();
    if (tables != nullptr && tables->curTable != nullptr && tables->cellMarkState == 1) {
        tables->clearCellMarking(dc);
    }
}

// ---- the pen ----

int CCmdEngine::moveCaretToPoint(CFrame* frame, const BPoint& point, int status)
{
    CLocation at;
    if (frame == nullptr || getLocation(frame, point, at, 1) == 0) {
        return 0;
    }
    caret.update(at.line, at.index, status, status == CCaret::kCaret ? 1 : 0, 1);
    caret.realColumn = at.realColumn;
    return 1;
}

bool CCmdEngine::inMarkingWorkArea(const BPoint& point) const
{
    return isInWorkArea(point, BSize(kWorkAreaMargin, kWorkAreaMargin)) != 0;
}

void CCmdEngine::followPenFrame(const BPoint& point)
{
    CPage* page = getPageOfCurScrPos(point, 1);
    if (page == nullptr || caret.frame == nullptr) {
        return;
    }
    BPoint at = point;
    logical2Page(page, at);
    CFrame* frame = caret.frame;
    if (frame->m_nType == CFrame::kBasic) {
        if (frame->m_pPage != page || !frame->m_rcFrame.ptInRect(at)) {
            CFrame* under = detectTextFrameInFrameList(page, page->m_pBasicList, at, 1, 1);
            if (under != nullptr && under->m_nType == CFrame::kBasic && LaidOut(under->getFirstLine())) {
                caret.setFrame(under);
            }
        }
    } else if (frame->m_nType == CFrame::kNote) {
        CFrame* under = detectTextFrameInPage(page, at, 0);
        if (under != nullptr && under->m_nType == CFrame::kNote) {
            caret.setFrame(under);
        }
    }
}

void CCmdEngine::doMKGstart(CEditorPainter*, TqDC* dc, const BPoint& point)
{
    if (caret.frame == nullptr) {
        return;
    }
    moveCaretToPoint(caret.frame, AppStatic().pressPoint == BPoint(0, 0) ? point : AppStatic().pressPoint,
                     CCaret::kSelection);
    caret.updateMS(caret.line, caret.column, -1);
    moveCaretToPoint(caret.frame, point, CCaret::kSelection);
    AppStatic().markPoint = point;
    caret.setCaretStatus(CCaret::kSelection);
    paintedLine = caret.line;
    paintedPos = caret.column;
    paintedBidiPos = caret.realColumn;
    reverseDuringMark(dc, caret.anchorLine, caret.line, caret.anchorColumn, caret.column, -1, caret.realColumn);
    redraw = 18;
}

void CCmdEngine::doMKGduring(CEditorPainter* p, TqDC* dc, const BPoint& point)
{
    const bool inside = inMarkingWorkArea(point);
    if (point == AppStatic().markPoint && inside) {
        return;
    }
    if (!inside) {
        defaultScrolling(p, point, kAutoScrollStep, kAutoScrollStep);
    }
    followPenFrame(point);
    if (moveCaretToPoint(caret.frame, point, CCaret::kSelection) == 0) {
        return;
    }
    AppStatic().markPoint = point;
    adjustMarkingRegionForField(dc, paintedLine, paintedPos);
    if (wordMarking != 0) {
        setWordMarking();
        if (caret.line == paintedLine && caret.column == paintedPos) {
            return;
        }
    }
    repaintToMovingEnd(dc);
    caret.setCaretStatus(CCaret::kSelection);
}

void CCmdEngine::DetailMKGduring(CEditorPainter* p, TqDC* dc, const BPoint& point, int handle)
{
    const bool inside = inMarkingWorkArea(point);
    if (point == AppStatic().markPoint && inside) {
        return;
    }
    redraw = inside ? 18 : 1;
    if (!inside) {
        defaultScrolling(p, point, kAutoScrollStep, kAutoScrollStep);
    }
    followPenFrame(point);
    CLocation at;
    if (caret.frame == nullptr || getLocation(caret.frame, point, at, 1) == 0) {
        return;
    }
    AppStatic().markPoint = point;
    const bool startHandle = handle == 16;
    const bool bidi =
        (caret.anchorLine != nullptr && caret.anchorLine->isRtl()) || (caret.line != nullptr && caret.line->isRtl());
    if (bidi) {
        reverseSelection(dc);
    }
    CLine* fromLine = startHandle ? caret.anchorLine : caret.line;
    const int fromPos = startHandle ? caret.anchorColumn : caret.column;
    const int fromReal = startHandle ? caret.anchorRealColumn : caret.realColumn;
    if (startHandle) {
        const CFrame* caretFrame = caret.line != nullptr ? caret.line->getFrame() : nullptr;
        const CFrame* atFrame = at.line->getFrame();
        if (caretFrame != nullptr && atFrame != nullptr && atFrame->m_nType == caretFrame->m_nType) {
            caret.updateMS(at.line, at.index, at.realColumn);
        } else if (caret.line != nullptr) {
            caret.updateMS(caret.line->getFirstLine(), 0, -1);
        }
    } else {
        caret.update(at.line, at.index, CCaret::kSelection, 0, 1);
        caret.realColumn = at.realColumn;
    }
    CLine* toLine = startHandle ? caret.anchorLine : caret.line;
    const int toPos = startHandle ? caret.anchorColumn : caret.column;
    const int toReal = startHandle ? caret.anchorRealColumn : caret.realColumn;
    if (bidi) {
        reverseSelection(dc);
    } else {
        reverseDuringMark(dc, fromLine, toLine, fromPos, toPos, fromReal, toReal);
    }
    paintedLine = toLine;
    paintedPos = toPos;
    paintedBidiPos = toReal;
    caret.setCaretStatus(CCaret::kSelection);
}

void CCmdEngine::doMKGend(TqDC* dc, const BPoint& point, int fieldActivation)
{
    if (caret.frame == nullptr) {
        return;
    }
    moveCaretToPoint(caret.frame, point, caret.status == CCaret::kSelection ? CCaret::kSelection : CCaret::kCaret);
    if (caret.status == CCaret::kSelection) {
        adjustMarkingRegionForField(dc, paintedLine, paintedPos);
        if (wordMarking != 0) {
            setWordMarking();
        }
        repaintToMovingEnd(dc);
        paintedLine = nullptr;
        paintedPos = 0;
        paintedBidiPos = -1;
    }
    const bool empty = caret.anchorLine == caret.line && caret.anchorColumn == caret.column;
    if (empty && wordMarking == 0) {
        moveCaretToPoint(caret.frame, point, CCaret::kCaret);
        fieldActivateProcess(1, 1, fieldActivation);
        caret.show();
        return;
    }
    orderSelection();
    if (caret.status == CCaret::kSelection) {
        redraw = 1;
    }
}

CCmdEngine::OrderedEnds CCmdEngine::orderedEnds() const
{
    OrderedEnds ends{caret.anchorLine,
                     caret.anchorColumn,
                     caret.anchorRealColumn,
                     caret.line,
                     caret.column,
                     caret.realColumn,
                     false};
    ends.swapped = CTextProc::minMaxLineChar(ends.firstLine, ends.firstColumn, ends.firstReal, ends.lastLine,
                                             ends.lastColumn, ends.lastReal) != 0;
    return ends;
}

bool CCmdEngine::movingEndFirst() const { return orderedEnds().swapped; }

void CCmdEngine::orderSelection()
{
    const OrderedEnds ends = orderedEnds();
    AppStatic().selectionReversed = static_cast<uint8_t>(ends.swapped ? 1 : 0);
    CLine* a = ends.firstLine;
    const int ac = ends.firstColumn;
    const int ar = ends.firstReal;
    CLine* m = ends.lastLine;
    const int mc = ends.lastColumn;
    const int mr = ends.lastReal;
    caret.updateMS(a, ac, ar);
    caret.update(m, mc, CCaret::kSelection, 0, 1);
    caret.realColumn = mr;
}

void CCmdEngine::doBlkMKGstart(TqDC* dc, const BPoint& point)
{
    if (caret.frame == nullptr) {
        return;
    }
    if (caret.status == CCaret::kSelection) {
        paintedLine = caret.line;
        paintedPos = caret.column;
        paintedBidiPos = caret.realColumn;
    } else if (caret.status == CCaret::kCaret) {
        caret.hide();
        caret.updateMS(caret.line, caret.column, caret.realColumn);
        paintedLine = caret.line;
        paintedPos = caret.column;
        paintedBidiPos = caret.realColumn;
    }
    moveCaretToPoint(caret.frame, point, CCaret::kSelection);
    repaintToMovingEnd(dc);
}

void CCmdEngine::doMoveWordMarking(TqDC* dc, const BPoint& point)
{
    CLocation at;
    if (caret.frame == nullptr || getLocation(caret.frame, point, at, 1) == 0) {
        return;
    }
    reverseSelection(dc);
    caret.updateMS(at.line, at.index, at.realColumn);
    reverseSelection(dc);
}

// ---- words, paragraphs and fields ----

void CCmdEngine::setWordMarking()
{
    if (caret.status != CCaret::kSelection || caret.line == nullptr) {
        return;
    }
    const bool reversed = movingEndFirst();
    const int from = LogicalColumn(caret.column, caret.realColumn);
    const int to = reversed ? WordStartBefore(caret.line, from) : WordEndAfter(caret.line, from);
    if (to != from) {
        caret.column = to;
        caret.realColumn = -1;
    }
}

void CCmdEngine::doWordMarking(CEditorPainter* p, TqDC* dc, const BPoint* point)
{
    CLine* line = caret.line;
    if (line == nullptr) {
        return;
    }
    const int column = LogicalColumn(caret.column, caret.realColumn);
    int start = WordStartBefore(line, column);
    int end = WordEndAfter(line, column);
    const CCharSet* before = start > 0 ? line->getCharSet(start - 1) : nullptr;
    const CCharSet* after = end < line->getCharNum() ? line->getCharSet(end) : nullptr;
    if (before != nullptr && after != nullptr && before->isFieldStartLink() && after->isFieldEndLink()) {
        --start;
        ++end;
    }
    if (start == end) {
        if (line->getCharNum() == 1 && line->getCharSet(0)->isCRLink()) {
            caret.updateMS(line, 0, -1);
            caret.update(line, 1, CCaret::kSelection, 0, 1);
            reverseDuringMark(dc, line, line, 0, 1, -1, -1);
        } else if (point != nullptr) {
            moveCaretToPoint(caret.frame, *point, CCaret::kCaret);
        } else {
            caret.update(line, start, CCaret::kCaret, 1, 1);
            caret.show();
        }
    } else {
        caret.updateMS(line, start, -1);
        caret.update(line, end, CCaret::kSelection, 0, 1);
        reverseDuringMark(dc, line, line, start, end, -1, -1);
    }
    wordLine = line;
    wordStart = start;
    wordEnd = end;
    const BPoint scroll = p != nullptr ? BPoint(p->offsetX, p->offsetY) : BPoint(0, 0);
    wordTapPoint = point != nullptr ? BPoint(point->x + scroll.x, point->y + scroll.y) : BPoint(0, 0);
    prevPenOp = penOp;
    penOp = 11;
}

void CCmdEngine::doParaMarking(TqDC* dc, const BPoint& point)
{
    if (moveCaretToPoint(caret.frame, point, CCaret::kCaret) == 0) {
        return;
    }
    CLine* first = caret.line->getFirstLineOfPara();
    CLine* last = caret.line->getLastLineOfPara();
    const int end = last->getCharNum() - (last->getNext() == nullptr ? 1 : 0);
    if (first == last && end <= 0) {
        moveCaretToPoint(caret.frame, point, CCaret::kCaret);
        return;
    }
    caret.updateMS(first, 0, -1);
    caret.update(last, std::max(end, 0), CCaret::kSelection, 0, 1);
    reverseDuringMark(dc, first, last, 0, std::max(end, 0), -1, -1);
}

void CCmdEngine::dblClkTextEd(CEditorPainter* p, TqDC* dc, const BPoint& point, int paragraph)
{
    if (caret.status == CCaret::kNone || caret.status == CCaret::kSelection) {
        return;
    }
    caret.hide();
    CFrame* frame = getExistTextFrame(point, 1);
    if (frame == nullptr) {
        frame = caret.frame;
    }
    caret.setCaretStatus(CCaret::kNone);
    if (moveCaretToPoint(frame, point, CCaret::kCaret) == 0) {
        return;
    }
    if (paragraph != 0) {
        doParaMarking(dc, point);
    } else {
        doWordMarking(p, dc, &point);
    }
    enableTextFrame();
}

void CCmdEngine::dblClkTextEdPress(CEditorPainter* p, TqDC* dc, const BPoint& point, int)
{
    if (caret.status == CCaret::kNone || wordLine == nullptr) {
        return;
    }
    const bool inside = inMarkingWorkArea(point);
    if (point == AppStatic().markPoint && inside) {
        return;
    }
    reverseSelection(dc);
    if (!inside) {
        defaultScrolling(p, point, kAutoScrollStep, kAutoScrollStep);
        redraw = 1;
    }
    followPenFrame(point);
    CLocation at;
    if (caret.frame == nullptr || getLocation(caret.frame, point, at, 1) == 0) {
        return;
    }
    const int32_t penY = point.y + (p != nullptr ? p->offsetY : 0);
    if (penY < wordTapPoint.y) {
        caret.updateMS(at.line, penOp == 11 ? WordStartBefore(at.line, at.index) : at.index, -1);
        caret.update(wordLine, wordEnd, CCaret::kSelection, 0, 1);
    } else {
        caret.updateMS(wordLine, wordStart, -1);
        caret.update(at.line, penOp == 11 ? WordEndAfter(at.line, at.index) : at.index, CCaret::kSelection, 0, 1);
    }
    AppStatic().markPoint = point;
    reverseDuringMark(dc, caret.anchorLine, caret.line, caret.anchorColumn, caret.column, -1, -1);
    caret.setCaretStatus(CCaret::kSelection);
    enableTextFrame();
}

void CCmdEngine::adjustMarkingRegionForField(TqDC* dc, CLine*& line, int& position)
{
    if (caret.status != CCaret::kSelection || caret.line == nullptr || caret.anchorLine == nullptr) {
        return;
    }
    const bool forward = caret.isForwardMarking() != 0;
    FieldSpan movingField{};
    FieldSpan anchorField{};
    const bool movingInField = FieldAround(caret.line, LogicalColumn(caret.column, caret.realColumn), movingField);
    const bool anchorInField =
        FieldAround(caret.anchorLine, LogicalColumn(caret.anchorColumn, caret.anchorRealColumn), anchorField);
    // Both ends in one field, or neither in any: the field is wholly in or out already.
    if (movingInField == anchorInField) {
        return;
    }
    if (movingInField) {
        caret.update(forward ? movingField.endLine : movingField.startLine,
                     forward ? movingField.end : movingField.start, CCaret::kSelection, 0, 1);
        caret.realColumn = -1;
        return;
    }
    reverseDuringMark(dc, caret.anchorLine, line, caret.anchorColumn, position, caret.anchorRealColumn, -1);
    CLine* to = forward ? anchorField.startLine : anchorField.endLine;
    const int at = forward ? anchorField.start : anchorField.end;
    caret.updateMS(to, at, -1);
    line = to;
    position = at;
}

// ---- handles, strips and scrolling ----

int CCmdEngine::isMarkDetailArea(const BPoint& point) const
{
    const auto inSquare = [&point](const BPoint& centre) {
        return BRect(centre.x - kHandleSquare / 2, centre.y - kHandleSquare / 2, centre.x + kHandleSquare / 2,
                     centre.y + kHandleSquare / 2)
            .ptInRect(point);
    };
    if (caret.status != CCaret::kSelection) {
        return 0;
    }
    if (inSquare(selectionHandlePoint(caret.anchorLine, caret.anchorColumn, true))) {
        return 34;
    }
    if (inSquare(selectionHandlePoint(caret.line, caret.column, false))) {
        return 35;
    }
    return 0;
}

BPoint CCmdEngine::selectionHandlePoint(const CLine* line, int column, bool start) const
{
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    if (frame == nullptr || !LaidOut(line) || document == nullptr) {
        return BPoint(-100000, -100000);
    }
    // The handles stand clear of the text, so that the finger on one leaves the line in
    // sight; a handle's drag takes its point back onto the line (the pen input's lift).
    // From the line's letters as drawn, where the caret's bar stands too.
    int32_t top = 0, bottom = 0;
    CTextProc::getDrawnLineSpan(document, line, top, bottom);
    BPoint at(frame2LogicalX(frame, CTextProc::getCharPos(document, const_cast<CLine*>(line), column)),
              frame2LogicalY(frame, start ? top : bottom));
    at.y += start ? -kHandleReach : kHandleReach;
    return at;
}

bool CCmdEngine::isLineMarkArea(const CPage*, const CFrame* frame, const BPoint& point) const
{
    if (frame == nullptr || frame->m_nType != CFrame::kBasic) {
        return false;
    }
    return frame->isVertical() ? point.y < frame->m_rcFrame.top : point.x < frame->m_rcFrame.left;
}

void CCmdEngine::scrolltoStartofMark(int32_t x, int32_t y)
{
    const BRect client = getClientArea();
    const int32_t width = distanceLogical2DocX(client.right);
    const int32_t height = distanceLogical2DocY(client.bottom);
    bool moved = false;
    const auto bringIntoView = [&moved](int32_t& origin, int32_t at, int32_t extent, int32_t end) {
        if (origin < 0 || (at >= origin && at <= origin + extent) || at >= end) {
            return;
        }
        origin = at + extent > end ? std::max(0, end - extent) : at;
        moved = true;
    };
    bringIntoView(scrOrgDx, x, width, docEndX);
    bringIntoView(scrOrgDy, y, height, docEndY);
    if (painter != nullptr) {
        painter->offsetX = std::max(0, distanceDoc2LogicalX(scrOrgDx));
        painter->offsetY = std::max(0, distanceDoc2LogicalY(scrOrgDy));
        setScrOffset(painter->offsetX, painter->offsetY);
    }
    if (moved) {
        redraw = 1;
        invalidateView();
    }
}

void CCmdEngine::ClearMarkTable(TqDC* dc)
{
    CTableEngine* tables = getTableEngine();
    if (tables == nullptr || tables->curTable == nullptr || tables->cellMarkState != 1) {
        return;
    }
    tables->clearCellMarking(dc);
    tables->setCellMark(0);
    tables->removeAllMarkingFrameSets(nullptr);
    caret.setCaretStatus(CCaret::kCaret);
    document->drawFlags |= FennikDoc::kInvalidArea;
    invalidateView(nullptr);
}

void CCmdEngine::setSTableMode(TqDC*)
{
    if (editMode == kTextEditMode) {
        outTextMode();
    }
    editMode = 3;
    if (selFrames != nullptr && selFrames->getFirstFrame() != nullptr) {
        selFrames->removeAll(0);
        caret.setCaretStatus(CCaret::kNone);
    }
    prevPenOp = penOp;
}
