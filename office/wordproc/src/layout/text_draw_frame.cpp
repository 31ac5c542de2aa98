// One text frame onto the drawing context: its paragraph shading, then each line that meets
// the document's invalid area (backgrounds, characters, underlines), then its borders.
#include <algorithm>

#include "graphics/tq_dc.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

#include "text_draw_common.h"

namespace {

constexpr uint8_t kFrameHasBorders = 0x10;  // frame flag byte 2
constexpr uint8_t kRedrawMark = 0x02;       // line status byte 2
constexpr int kViewMarks = 4;
constexpr int kViewFlag18 = 18;

bool Placed(const CLine* line) { return line != nullptr && !line->isOverFrame(); }

bool LineDrawable(const CLine* line) { return !line->isDirty() && line->getStatus(CLine::kPositionsValid) != 0; }

bool OffscreenOrShow(const FennikDoc* doc)
{
    return AppStatic().slideShow != 0 || doc->cmdEngine.drawState == CCmdEngine::kOffscreenDrawing ||
           doc->cmdEngine.slideShow != 0;
}

void SetShowMarks(FennikDoc* doc, const CDrawUnit& unit)
{
    if (OffscreenOrShow(doc)) {
        doc->showMarks[0] = doc->showMarks[1] = 0;
        return;
    }
    doc->showMarks[0] = unit.viewFlag.getStatus(kViewMarks) != 0 ? 1 : 0;
    doc->showMarks[1] = unit.viewFlag.getStatus(kViewFlag18) != 0 ? 1 : 0;
}

// The line's area on the device, whether it is to be drawn, and whether nothing below it
// can be (the stop flag).
struct LineArea {
    BRect page;
    BRect device;
    bool visible = false;
    bool stop = false;
};

bool LocateLine(FennikDoc* doc, CDrawUnit& unit, CFrame* frame, CLine* line, int grow, LineArea& out)
{
    if (CTextProc::getInvalidateArea(doc, frame, line, out.page) == 0) {
        return false;
    }
    out.device = out.page;
    unit.doc2Logical(out.device, 1);
    out.device.InflateRect(grow, grow);
    char stop = 0;
    out.visible = doc->IsInInvalidateRect(out.device, &stop) != 0;
    out.stop = stop != 0;
    return true;
}

void DrawHorizontalLines(Painter* painter, TqDC* dc, CDrawUnit& unit, FennikDoc* doc, CFrame* frame, bool& stopped)
{
    const int32_t length = unit.doc2LogicalDX(frame->width(), 0);
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        LineArea area;
        if (!LocateLine(doc, unit, frame, line, 0, area)) {
            break;
        }
        if (!area.visible) {
            if (area.stop) {
                stopped = true;
                return;
            }
            continue;
        }
        BRect arranged;
        if (!LineDrawable(line) || CTextProc::getArrangeArea(doc, frame, line, arranged) == 0) {
            continue;
        }
        CTextProc::makeDefaultBand(area.page.left, area.page.right);
        const int bands = 1;
        const int32_t baseY = frame->m_rcFrame.top + CTextProc::getDrawnBase(doc, line);
        if (doc->editMode == 1 && frame->m_nType == CFrame::kCell && baseY > frame->m_rcFrame.bottom) {
            break;
        }
        BPoint origin(frame->m_rcFrame.left, baseY);
        unit.doc2Logical(origin, 1);
        CTextProc::drawBackgroundOfGaroOneLine(painter, dc, unit, frame, line, origin.x, origin.y, bands);
        const CCaret& caret = doc->cmdEngine.caret;
        if (caret.status == CCaret::kCaret && caret.compositionLength != 0) {
            CTextProc::drawCompBackgroundOfGaroOneLine(painter, dc, unit, frame, line, origin.x, origin.y, bands);
        }
        doc->foregroundFlag = static_cast<uint8_t>(doc->foregroundFlag & ~1);
        CTextProc::drawGaroOneLine(painter, dc, unit, frame, line, origin.x, origin.y, length, bands);
        if ((doc->foregroundFlag & 1) != 0) {
            CTextProc::drawForegroundOfGaroOneLine(dc, unit, frame, line, origin.x, origin.y, bands);
        }
        line->m_status[2] = static_cast<uint8_t>(line->m_status[2] & ~kRedrawMark);
    }
}

void DrawVerticalLines(Painter* painter, TqDC* dc, CDrawUnit& unit, FennikDoc* doc, CFrame* frame)
{
    const int32_t length = unit.doc2LogicalDY(frame->height(), 0);
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        LineArea area;
        if (!LocateLine(doc, unit, frame, line, 1, area)) {
            break;
        }
        BRect arranged;
        if (!area.visible || !LineDrawable(line) || CTextProc::getArrangeArea(doc, frame, line, arranged) == 0) {
            continue;
        }
        CTextProc::makeDefaultBand(area.page.top, area.page.bottom);
        const int bands = 1;
        BPoint origin(frame->m_rcFrame.right - CTextProc::getDrawnBase(doc, line), frame->m_rcFrame.top);
        unit.doc2Logical(origin, 1);
        CTextProc::drawBackgroundOfSeroOneLine(dc, unit, frame, line, origin.x, origin.y, bands);
        doc->foregroundFlag = static_cast<uint8_t>(doc->foregroundFlag & ~1);
        CTextProc::drawSeroOneLine(painter, dc, unit, frame, line, origin.x, origin.y, length, bands);
        if ((doc->foregroundFlag & 1) != 0) {
            CTextProc::drawForegroundOfSeroOneLine(dc, unit, frame, line, origin.x, origin.y, bands);
        }
        line->m_status[2] = static_cast<uint8_t>(line->m_status[2] & ~kRedrawMark);
    }
}

}  // namespace

int CTextProc::isClipRegion(int x, int y, int height, int width)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 1;
    }
    const BRect rect(x, y, x + (width != 0 ? width : height), y + height);
    if ((doc->drawFlags & FennikDoc::kClipRect1) != 0 && (doc->drawFlags & FennikDoc::kClipRect2) != 0) {
        // Touching counts, as for the invalid area: a glyph's blended edge reaches the row
        // below its box.
        const auto touches = [&rect](const BRect& band) {
            return std::max(rect.left, band.left) <= std::min(rect.right, band.right) &&
                   std::max(rect.top, band.top) <= std::min(rect.bottom, band.bottom);
        };
        return touches(doc->clipRect1) || touches(doc->clipRect2) ? 1 : 0;
    }
    return doc->IsInInvalidateRect(rect, nullptr);
}

int CTextProc::preprocessDrawTextFrame(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr) {
        return 0;
    }
    CPage* page = frame->m_pPage;
    if (frame->getLineList() == nullptr) {
        return 1;
    }
    CLine* first = frame->getFirstLine();
    if (!Placed(first)) {
        return 0;
    }
    const bool flowing = frame->m_nType == CFrame::kBasic || frame->m_nType == CFrame::kNote;
    const bool boxed = frame->m_nType == CFrame::kTextBox || frame->m_nType == CFrame::kCell;
    for (CLine* line = first; Placed(line); line = line->getNextInFrame()) {
        const bool needsLayout = line->isDirty() || line->getStatus(CLine::kPositionsValid) == 0 ||
                                 line->getCharNum() >= static_cast<int>(line->m_arPos.count());
        if (!needsLayout) {
            continue;
        }
        if (page == nullptr) {
            return 0;
        }
        if (boxed) {
            arrangeMarkingLines(doc, line, nullptr, 0, 0, 1);
            break;
        }
        if (line->getCharNum() == 0) {
            arrangeMarkingLines(doc, line, frame->getLastLine(), 0, 0, 1);
            break;
        }
        arrangeOneLine(doc, line, 1, 1, 1);
        if (line->isOverFrame() || (flowing && line->getFrame() != frame)) {
            break;
        }
    }
    return 1;
}

void CTextProc::drawTextFrame(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (frame == nullptr || doc == nullptr || dc == nullptr || frame->width() < 1 || frame->height() < 1) {
        return;
    }
    const int pages = doc->getEditingTotalPage();
    if (preprocessDrawTextFrame(doc, frame) == 0 || frame->getLineList() == nullptr) {
        return;
    }
    CLine* first = frame->getFirstLine();
    if (!Placed(first) || !LineDrawable(first)) {
        return;
    }
    SetShowMarks(doc, unit);
    frame->m_flags[2] = static_cast<uint8_t>(frame->m_flags[2] & ~kFrameHasBorders);
    drawParaDecoBackground(painter, dc, unit, frame);
    if (frame->isVertical()) {
        DrawVerticalLines(painter, dc, unit, doc, frame);
    } else {
        bool stopped = false;
        DrawHorizontalLines(painter, dc, unit, doc, frame, stopped);
        if (stopped) {
            return;
        }
    }
    if ((frame->m_flags[2] & kFrameHasBorders) != 0) {
        drawParaDecoLine(painter, dc, unit, frame);
    }
    if (doc->getEditingTotalPage() != pages) {
        doc->InvalidateRect(nullptr);
    }
}

void CTextProc::drawParaDecoBackground(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    CParaAttArray* atts = &doc->paraAttArray;
    CLineList* list = frame->getLineList();
    for (CLine* start = getParaDecoBackgroundStart(atts, frame, list, frame->getFirstLine()); start != nullptr;) {
        CLine* end = getParaDecoBackgroundEnd(atts, frame, list, start);
        BRect area;
        if (getParaDecoRunArea(doc, frame, start, end, area) != 0) {
            const tagPARABORDER& border = atts->getAttr(end->m_nParaAttrID)->border;
            unit.doc2Logical(area, 1);
            CDrawObj::fillRect(dc, area.left, area.top, area.right, area.bottom, border.shadePattern,
                               static_cast<uint32_t>(border.shadeForeColor));
        }
        start = getParaDecoBackgroundStart(atts, frame, list, end->getNextInFrame());
    }
}

void CTextProc::drawParaDecoLineGaro(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* first, CLine* last,
                                     const CParaAtt* para)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || para == nullptr) {
        return;
    }
    const tagPARABORDER& border = para->border;
    const int32_t w = std::max(1, unit.doc2LogicalDX(border.lineWidth, 0));
    for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
        BRect area;
        if (getParaDecoDrawArea(doc, frame, line, area) != 0) {
            unit.doc2Logical(area, 1);
            const int32_t y = area.bottom - (w / 2 + 1);
            CDrawObj::drawLine(dc, area.left, y, area.right, y, border.lineStyle, w,
                               static_cast<uint32_t>(border.lineColor));
        }
        if (line == last) {
            break;
        }
    }
}

void CTextProc::drawParaDecoLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    CParaAttArray* atts = &doc->paraAttArray;
    CLineList* list = frame->getLineList();
    for (CLine* start = getParaDecoLineStart(atts, list, frame->getFirstLine()); start != nullptr;) {
        CLine* end = getParaDecoLineEnd(atts, list, start);
        BRect r;
        if (getParaDecoBorderArea(doc, frame, start, end, r) != 0) {
            unit.doc2Logical(r, 1);
            const CParaAtt* para = atts->getAttr(end->m_nParaAttrID);
            const tagPARABORDER& border = para->border;
            const int32_t w = std::max(1, unit.doc2LogicalDX(border.drawnWidth(), 0));
            const uint8_t sides = border.sides();
            const auto colour = static_cast<uint32_t>(border.lineColor);
            if (sides == tagPARABORDER::kBox || sides == (tagPARABORDER::kBox | tagPARABORDER::kShadow)) {
                if ((sides & tagPARABORDER::kShadow) != 0 && border.shadowSize != 0) {
                    const int32_t t = std::max(2, unit.doc2LogicalDX(border.shadowSize, 0));
                    const auto shadow = static_cast<uint32_t>(border.shadowColor);
                    if (frame->isVertical()) {
                        CDrawObj::fillRect(dc, r.left - t, r.top + t, r.left, r.bottom + t, -1, shadow);
                        CDrawObj::fillRect(dc, r.left - t, r.bottom, r.right - t, r.bottom + t, -1, shadow);
                    } else {
                        CDrawObj::fillRect(dc, r.left + t, r.bottom, r.right + t, r.bottom + t, -1, shadow);
                        CDrawObj::fillRect(dc, r.right, r.top + t, r.right + t, r.bottom + t, -1, shadow);
                    }
                }
                if (border.lineColor != -1) {
                    CDrawObj::drawRect(dc, r.left, r.top, r.right, r.bottom, border.lineStyle, w, colour,
                                       border.penType);
                }
            } else if (sides != 0 && !frame->isVertical() && border.lineColor != -1) {
                BRect segments[4];
                const int n = getParaDecoSideLines(r, sides, segments);
                for (int i = 0; i < n; ++i) {
                    const BRect& e = segments[i];
                    CDrawObj::drawLine(dc, e.left, e.top, e.right, e.bottom, border.lineStyle, w, colour,
                                       border.penType);
                }
                if ((sides & tagPARABORDER::kUnderEveryLine) != 0) {
                    drawParaDecoLineGaro(dc, unit, frame, start, end, para);
                }
            }
        }
        start = getParaDecoLineStart(atts, list, end->getNextInFrame());
    }
}

int32_t CTextProc::getDrawnBase(FennikDoc* doc, const CLine* line)
{
    return line->m_nBase + getLineSpaceAbove(doc, line, true);
}

void CTextProc::getDrawnLineSpan(FennikDoc* doc, const CLine* line, int32_t& top, int32_t& bottom)
{
    // The glyphs' descent hangs below the drawn base, the line's ascent stands above that.
    const int32_t descent = std::max(line->m_nDescent, getMaxDescentOfCurLine(doc, line, false));
    bottom = getDrawnBase(doc, line) + descent;
    top = bottom - line->m_nAscent - line->m_nDescent;
}
