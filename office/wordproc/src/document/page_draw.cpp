// A page of the editable document drawn through the drawing context: its floating objects
// and text frames, or the page alone rendered into a bitmap of its own.
#include "page_draw.h"

#include <algorithm>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

void PageRectToScreen(const FennikDoc* doc, const CPage* page, BRect& rect) { doc->cmdEngine.page2Logical(page, rect); }

void PageRectToScreen(const FennikDoc* doc, int pageNum, BRect& rect) { doc->cmdEngine.page2Logical(pageNum, rect); }

TqDC* PainterContext(Painter* painter) { return painter != nullptr ? paintContext_Painter(painter) : nullptr; }

bool BeginRendering(Painter* painter, FennikDoc*& doc, TqDC*& dc, CDrawUnit& unit)
{
    doc = theDOvizDoc;
    dc = PainterContext(painter);
    if (doc == nullptr || dc == nullptr) {
        return false;
    }
    doc->cmdEngine.setDrawUnit(unit);
    return true;
}

namespace {

void DrawList(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrameList* list)
{
    if (list == nullptr) {
        return;
    }
    // A slide's speaker notes are kept with its frames but never shown on it.
    for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
        if (frame->m_nType != CFrame::kSlideNotes) {
            frame->draw(painter, dc, unit);
        }
    }
}

}  // namespace

void CPage::OnDraw(Painter* painter, TqDC* dc, CDrawUnit& unit, int, int, int skipBody)
{
    AppStatic().layoutPage = m_nPageNum;
    AppStatic().drawingMaster = 0;
    if (skipBody != 0 || dc == nullptr) {
        return;
    }
    DrawList(painter, dc, unit, m_pBasicList);
    drawColumnLine(dc, unit);
    DrawList(painter, dc, unit, m_pSpecialList);
    // The floating objects standing on the page (a slide's placeholders and text boxes).
    FennikDoc* doc = m_pPageArray != nullptr ? m_pPageArray->m_pDoc : nullptr;
    if (CFrameList* floating = doc != nullptr ? getAnchorFrameList(doc) : nullptr) {
        for (CFrame* frame = floating->getFirst(); frame != nullptr; frame = floating->getNext(frame)) {
            if (isSpecialHere(frame)) {
                frame->draw(painter, dc, unit);
            }
        }
    }
    BRect paper(0, 0, m_paper.m_nWidth, m_paper.m_nHeight);
    unit.doc2Logical(paper, 1);
    drawPageNum(dc, unit, paper);
}

RenderTarget::RenderTarget(FennikDoc* d, TqDC* context, int32_t width, int32_t height, uint32_t fill, bool wholeArea)
    : doc(d), dc(context), fatalBefore(Tqcontext.fatalErrorPending)
{
    dib = width > 0 && height > 0 ? MakeDeviceDIB(width, height, 0) : nullptr;
    if (dib == nullptr) {
        return;
    }
    FillColorDDB(dib, fill, 255);
    previousTarget = dc->target;
    dc->getClipRect(&previousClip);
    previousArea = doc->invalidArea;
    previousFlags = doc->drawFlags;
    // Binding may unwind an engine error (a refused request of the context): a target whose
    // constructor does not return runs no destructor, so the bitmap is freed here then.
    struct Unbound {
        _tBITMAPINFOHEADER*& dib;
        bool bound = false;
        ~Unbound()
        {
            if (!bound) {
                TqFree(dib);
                dib = nullptr;
            }
        }
    } unbound{dib};
    bindContext(dc, dib);
    unbound.bound = true;
    bound = true;
    dc->setClipRect(nullptr);
    doc->drawFlags |= FennikDoc::kRenderingPicture;
    if (wholeArea) {
        doc->invalidArea = BRect(0, 0, width, height);
        doc->drawFlags |= FennikDoc::kInvalidArea;
    }
}

RenderTarget::~RenderTarget()
{
    if (bound) {
        if (previousTarget != nullptr) {
            bindContext(dc, previousTarget);
        } else {
            dc->clearBitmapDC();
        }
        dc->setClipRect(previousClip.right == 0 && previousClip.bottom == 0 ? nullptr : &previousClip);
        doc->invalidArea = previousArea;
        doc->drawFlags = previousFlags;
    }
    TqFree(dib);
}

_tBITMAPINFOHEADER* RenderTarget::take()
{
    if (Tqcontext.fatalErrorPending != 0 && fatalBefore == 0) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* taken = dib;
    dib = nullptr;
    return taken;
}

_tBITMAPINFOHEADER* CPage::pageToDIB(Painter* painter, int skipBody, int32_t zoom)
{
    FennikDoc* doc = nullptr;
    TqDC* dc = nullptr;
    CDrawUnit unit;
    if (!BeginRendering(painter, doc, dc, unit)) {
        return nullptr;
    }
    unit.zoom = zoom;
    unit.offsetX = unit.offsetY = 0;
    unit.scrollX = unit.scrollY = 0;
    RenderTarget target(doc, dc, unit.doc2LogicalDX(m_paper.m_nWidth, 0), unit.doc2LogicalDY(m_paper.m_nHeight, 0),
                        0xFFFFFF, true);
    if (target.bitmap() == nullptr) {
        return nullptr;
    }
    OnDraw(painter, dc, unit, 1, 1, skipBody);
    return target.take();
}

namespace {

// A separator is drawn only with a positive width, a style and a colour.
bool Drawn(int32_t width, uint8_t style, int32_t colour) { return width > 0 && style != 0 && colour != -1; }

void DrawSeparator(TqDC* dc, CDrawUnit& unit, BPoint a, BPoint b, uint8_t style, int32_t width, int32_t colour)
{
    unit.doc2Logical(a, 1);
    unit.doc2Logical(b, 1);
    const int32_t w = std::max<int32_t>(1, unit.doc2LogicalDX(width, 0));
    CDrawObj::drawLine(dc, a.x, a.y, b.x, b.y, style, w, static_cast<uint32_t>(colour));
}

}  // namespace

void CPage::drawColumnLine(TqDC* dc, CDrawUnit& unit) const
{
    const CColumn& c = m_column;
    const int regions = c.getRegionCount();
    if (dc == nullptr || regions == 0 || c.columnCount(0) == 0) {
        return;
    }
    BRect body;
    getBasicBoundary(body);
    BPoint a;
    BPoint b;
    if (regions >= 2 && Drawn(c.m_nRgnLineWidth, c.m_rgnLineStyle, c.m_nRgnLineColor)) {
        for (int i = 0; i < regions - 1; ++i) {
            if (c.getLinePositionRgn(i, m_paper, a, b) != 0 && a.y > body.top && a.y < body.bottom) {
                a.x = std::max(a.x, body.left);
                b.x = std::min(b.x, body.right);
                DrawSeparator(dc, unit, a, b, c.m_rgnLineStyle, c.m_nRgnLineWidth, c.m_nRgnLineColor);
            }
        }
    }
    if (!Drawn(c.m_nColLineWidth, c.m_colLineStyle, c.m_nColLineColor)) {
        return;
    }
    for (int i = 0; i < regions; ++i) {
        for (int j = 0; j + 1 < c.columnCount(i); ++j) {
            if (c.getLinePositionCol(i, j, m_paper, a, b) != 0 && a.x > body.left && a.x < body.right) {
                a.y = std::max(a.y, body.top);
                b.y = std::min(b.y, body.bottom);
                DrawSeparator(dc, unit, a, b, c.m_colLineStyle, c.m_nColLineWidth, c.m_nColLineColor);
            }
        }
    }
}
