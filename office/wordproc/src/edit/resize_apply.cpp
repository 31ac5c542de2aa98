// A resize applied: the selected frames scaled about the fixed side or corner, each kind
// kept on its paper and above its minimum size, groups with their members, lines with
// their direction, recorded first so that a refused record changes nothing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "frame_anchor_moves.h"
#include "undo_group.h"
#include "resize_origins.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace {

// Edges this close to the paper's right or bottom (twips) go onto it.
constexpr int32_t kResizePaperSnap = 24;
// Text boxes and groups this small or smaller; drawings below the next.
constexpr int32_t kResizeTinyExtent = 9;
constexpr int32_t kResizeSmallestDrawing = 10;
constexpr int32_t kResizeTinyGrowth = 10;
// A line's handle within the pen tolerance of its own axis counts as on it.
constexpr int kResizeMirrorLine = 1;
constexpr int kResizeFlipLine = 2;

int32_t ScaledAboutOrigin(int32_t origin, double scale, int32_t edge)
{
    return origin + static_cast<int32_t>(std::lround(scale * (static_cast<double>(edge) - origin)));
}

BRect NormalisedResizeRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return BRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

bool FloatsWithAnchor(const CFrame* frame) { return !frame->isInline() && frame->m_pAnchorLine != nullptr; }

// A picture moved back onto the paper and shrunk about its top-left corner, in proportion,
// until it fits; another frame's edges kept a twip inside the paper.
void ClampResizedToPaper(const CFrame* frame, const CPage* page, BRect& r)
{
    const int32_t pw = page->m_paper.m_nWidth;
    const int32_t ph = page->m_paper.m_nHeight;
    if (!frame->isPictureFrame()) {
        r.left = std::clamp(r.left, 1, std::max(1, pw - 1));
        r.right = std::clamp(r.right, 1, std::max(1, pw - 1));
        r.top = std::clamp(r.top, 1, std::max(1, ph - 1));
        r.bottom = std::clamp(r.bottom, 1, std::max(1, ph - 1));
        return;
    }
    if (r.left <= 0) {
        r.Move(1 - r.left, 0);
    }
    if (r.top <= 0) {
        r.Move(0, 1 - r.top);
    }
    const int32_t w = resize_origins::ExtentX(r);
    const int32_t h = resize_origins::ExtentY(r);
    const double fx = r.right < pw || w == 0 ? 1.0 : static_cast<double>(pw - r.left - 1) / w;
    const double fy = r.bottom < ph || h == 0 ? 1.0 : static_cast<double>(ph - r.top - 1) / h;
    const double f = std::min(fx, fy);
    if (f < 1.0) {
        r.right = r.left + static_cast<int32_t>(w * f);
        r.bottom = r.top + static_cast<int32_t>(h * f);
    }
}

void GrowTinyResized(BRect& r)
{
    if (resize_origins::ExtentX(r) <= kResizeTinyExtent) {
        r.right += kResizeTinyGrowth;
    }
    if (resize_origins::ExtentY(r) <= kResizeTinyExtent) {
        r.bottom += kResizeTinyGrowth;
    }
}

// The line's ends put on its new box, each keeping its side; then mirrored or flipped.
void PlaceResizedLineEnds(CFrame* frame, bool mirror, bool flip)
{
    auto* line = static_cast<CDrawLine*>(frame->getDrawObj());
    if (line == nullptr) {
        return;
    }
    const int32_t w = resize_origins::ExtentX(frame->m_rcFrame);
    const int32_t h = resize_origins::ExtentY(frame->m_rcFrame);
    BPoint& s = line->m_ptStart;
    BPoint& e = line->m_ptEnd;
    const bool startLeft = s.x <= e.x;
    // Equal heights: the start takes the bottom.
    const bool startTop = s.y < e.y;
    s.x = startLeft ? 0 : w;
    e.x = startLeft ? w : 0;
    s.y = startTop ? 0 : h;
    e.y = startTop ? h : 0;
    if (mirror) {
        line->reverseHorizontal();
    }
    if (flip) {
        line->reverseVertical();
    }
}

// A turned frame is drawn turned about its centre, which a resize moves: the rectangle is
// shifted so that the origin, as drawn, stays where the outline showed it.
void KeepTurnedOrigin(int32_t turn, const BRect& old, const BPoint& origin, BRect& resized)
{
    if (turn % 360 == 0) {
        return;
    }
    auto drawn = [&](const BRect& r) {
        BPoint p;
        CDrawUnit::rotatePoint(turn, static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2),
                               static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2), origin.x, origin.y,
                               p.x, p.y);
        return p;
    };
    const BPoint was = drawn(old);
    const BPoint now = drawn(resized);
    resized.Move(was.x - now.x, was.y - now.y);
}

}  // namespace

void CCmdEngine::setGroupFrameCoord(CFrameList* members, BRect& rect)
{
    bool any = false;
    for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
        const BRect r =
            NormalisedResizeRect(m->m_rcFrame.left, m->m_rcFrame.top, m->m_rcFrame.right, m->m_rcFrame.bottom);
        rect = any ? BRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                           std::max(rect.bottom, r.bottom))
                   : r;
        any = true;
    }
    if (any) {
        rect = BRect(distanceLogical2DocX(distanceDoc2LogicalX(rect.left)),
                     distanceLogical2DocY(distanceDoc2LogicalY(rect.top)),
                     distanceLogical2DocX(distanceDoc2LogicalX(rect.right)),
                     distanceLogical2DocY(distanceDoc2LogicalY(rect.bottom)));
    }
}

int CCmdEngine::resizeGroupItem(CPage* page, CFrame* group, int origin, double sx, double sy, int32_t originX,
                                int32_t originY, int32_t extentX, int32_t extentY, int clamp)
{
    if (group == nullptr || group->getChildList() == nullptr) {
        return 0;
    }
    const int32_t rawX = distanceLogical2DocX(static_cast<int32_t>(sx));
    const int32_t rawY = distanceLogical2DocY(static_cast<int32_t>(sy));
    // An edge on the origin stays; the others scale about it, or move by the raw offset.
    auto mapX = [&](int32_t e) {
        return extentX != 0 ? ScaledAboutOrigin(originX, sx, e) : (e == originX ? e : e + rawX);
    };
    auto mapY = [&](int32_t e) {
        return extentY != 0 ? ScaledAboutOrigin(originY, sy, e) : (e == originY ? e : e + rawY);
    };
    auto mapped = [&](const BRect& r) {
        return NormalisedResizeRect(mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom));
    };
    BRect outer = mapped(group->m_rcFrame);
    outer = BRect(distanceLogical2DocX(distanceDoc2LogicalX(outer.left)),
                  distanceLogical2DocY(distanceDoc2LogicalY(outer.top)),
                  distanceLogical2DocX(distanceDoc2LogicalX(outer.right)),
                  distanceLogical2DocY(distanceDoc2LogicalY(outer.bottom)));
    if (resize_origins::ExtentX(outer) <= kResizeTinyExtent || resize_origins::ExtentY(outer) <= kResizeTinyExtent) {
        return 0;
    }
    CFrameList* members = group->getChildList();
    for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
        if (m->m_nType == CFrame::kGroup) {
            resizeGroupItem(page, m, origin, sx, sy, originX, originY, extentX, extentY, clamp);
            continue;
        }
        BRect r = mapped(m->m_rcFrame);
        if (m->m_nType != CFrame::kLine && (m->isTextFrame() || CFrame::isDrawObjType(m->m_nType))) {
            GrowTinyResized(r);
        }
        m->setCropRect(r);
        if (m->m_nType == CFrame::kLine) {
            if (auto* line = static_cast<CDrawLine*>(m->getDrawObj()); line != nullptr) {
                if (sx < 0) {
                    std::swap(line->m_ptStart.x, line->m_ptEnd.x);
                }
                if (sy < 0) {
                    std::swap(line->m_ptStart.y, line->m_ptEnd.y);
                }
            }
        } else if (m->m_nType == CFrame::kTable) {
            CTableProc::resizeTable(m, r, 1);
        } else if (m->m_nType == CFrame::kTextBox) {
            CTextProc::arrangeOneFrame(document, m);
        }
    }
    BRect bound = outer;
    setGroupFrameCoord(members, bound);
    group->setCropRect(bound);
    return 1;
}

int CCmdEngine::resizeSelectedFrame(CPage* page, CFrameSet* selection, double sx, double sy, int32_t extentX,
                                    int32_t extentY, int lineMode, int clamp)
{
    if (page == nullptr || selection == nullptr) {
        return 0;
    }
    const int origin = AppStatic().resizeOrigin;
    const int32_t pw = page->m_paper.m_nWidth;
    const int32_t ph = page->m_paper.m_nHeight;
    const int32_t rawX = distanceLogical2DocX(static_cast<int32_t>(sx));
    const int32_t rawY = distanceLogical2DocY(static_cast<int32_t>(sy));
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        CFrame* f = e->frame;
        if (f->keepsItsSize()) {
            continue;
        }
        if (f->isTextFrame()) {
            f->m_flags[1] = static_cast<uint8_t>(f->m_flags[1] & ~0x20);
        }
        BPoint o;
        BPoint t;
        resize_origins::OriginOf(origin, f->m_rcFrame, o);
        resize_origins::TargetOf(origin, f->m_rcFrame, t);
        const int32_t tx = extentX != 0 ? ScaledAboutOrigin(o.x, sx, t.x) : t.x + rawX;
        const int32_t ty = extentY != 0 ? ScaledAboutOrigin(o.y, sy, t.y) : t.y + rawY;
        BRect r = NormalisedResizeRect(o.x, o.y, tx, ty);
        const BRect old = f->m_rcFrame;
        if (f->m_nType != CFrame::kGroup) {
            KeepTurnedOrigin(f->GetRotation(), old, o, r);
        }
        switch (f->m_nType) {
            case CFrame::kGroup: resizeGroupItem(page, f, origin, sx, sy, o.x, o.y, extentX, extentY, clamp); break;
            case CFrame::kTextBox:
                if (clamp != 0) {
                    ClampResizedToPaper(f, page, r);
                }
                GrowTinyResized(r);
                if (r.right >= pw - kResizePaperSnap) {
                    r.right = pw;
                }
                if (r.bottom >= ph - kResizePaperSnap) {
                    r.bottom = ph;
                }
                f->setCropRect(r);
                // A resized box is no longer where a paste adjusted it to.
                f->m_flags[2] = static_cast<uint8_t>(f->m_flags[2] & ~0x80);
                CTextProc::arrangeOneFrame(document, f);
                break;
            case CFrame::kLine: {
                if (clamp != 0) {
                    ClampResizedToPaper(f, page, r);
                }
                f->setCropRect(r);
                const bool mirror =
                    (extentX != 0 && sx < 0) || (extentX == 0 && ((origin == resize_origins::kBottomRight && sx < 0) ||
                                                                  (origin == resize_origins::kTopLeft && sx > 0)));
                const bool flip =
                    (extentY != 0 && sy < 0) || (extentY == 0 && ((origin == resize_origins::kBottomRight && sy < 0) ||
                                                                  (origin == resize_origins::kBottomLeft && sy > 0)));
                PlaceResizedLineEnds(f, mirror || lineMode == kResizeMirrorLine, flip || lineMode == kResizeFlipLine);
                break;
            }
            case CFrame::kRect:
            case CFrame::kEllipse:
            case CFrame::kPoly:
            case CFrame::kArc:
            case CFrame::kPie:
                // The reflowed web page has no paper to keep drawings and tables on.
                if (clamp != 0 && !document->isWebLayout()) {
                    ClampResizedToPaper(f, page, r);
                }
                if (resize_origins::ExtentX(old) == 0) {
                    r.right = r.left;
                }
                if (resize_origins::ExtentY(old) == 0) {
                    r.bottom = r.top;
                }
                if ((resize_origins::ExtentX(old) != 0 && resize_origins::ExtentX(r) < kResizeSmallestDrawing) ||
                    (resize_origins::ExtentY(old) != 0 && resize_origins::ExtentY(r) < kResizeSmallestDrawing)) {
                    // Too small: this frame and the rest of the selection keep their size.
                    return 0;
                }
                f->setCropRect(r);
                break;
            case CFrame::kTable:
                if (clamp != 0 && !document->isWebLayout()) {
                    ClampResizedToPaper(f, page, r);
                }
                CTableProc::resizeTable(f, r, 1);
                break;
            default: f->setCropRect(r); break;
        }
        if (FloatsWithAnchor(f)) {
            ReanchorFrame(f);
        }
        f->recalcOrgDistOfFrame();
    }
    return 1;
}

void CCmdEngine::resizeObject(CEditorPainter* view, CFrame* frame, int32_t x, int32_t y, int, int recordUndo)
{
    FennikDoc* doc = document;
    CFrameSet* selection = selFrames;
    if (doc == nullptr || frame == nullptr || frame->isProtected() || frame->m_pPage == nullptr ||
        selection == nullptr || selection->getFirst() == nullptr) {
        return;
    }
    CPage* page = frame->m_pPage;
    const int pagesBefore = doc->getEditingTotalPage();
    const int origin = AppStatic().resizeOrigin;
    const BPoint o = AppStatic().resizeOriginPoint;
    const int32_t extentX = AppStatic().resizeReference.x - o.x;
    const int32_t extentY = AppStatic().resizeReference.y - o.y;
    const int32_t dx = x - o.x;
    const int32_t dy = y - o.y;
    double sx = 1;
    double sy = 1;
    int lineMode = 0;
    const bool corner = origin >= resize_origins::kTopLeft && origin <= resize_origins::kBottomLeft;
    if (corner || resize_origins::DirectionX(origin) != 0) {
        sx = extentX != 0 ? static_cast<double>(dx) / extentX : dx;
    } else {
        sx = extentX != 0 ? 1 : 0;
    }
    if (corner || resize_origins::DirectionY(origin) != 0) {
        sy = extentY != 0 ? static_cast<double>(dy) / extentY : dy;
    } else {
        sy = extentY != 0 ? 1 : 0;
    }
    if (corner && frame->m_nType == CFrame::kLine) {
        const int32_t tolerance = AppStatic().hitTolerancePixels;
        if (extentX == 0 && std::abs(extentY) <= tolerance) {
            lineMode = kResizeMirrorLine;
        } else if (extentY == 0 && std::abs(extentX) <= tolerance) {
            lineMode = kResizeFlipLine;
        }
    }
    CUndoEngine* undo = getUndoEngine();
    const UndoGroup group(document);
    if (recordUndo != 0 && AppStatic().noUndo == 0 && undo != nullptr) {
        // Held until stored, so an engine error unwinding through the store frees it.
        std::unique_ptr<CUndoFrameResize> record(undo->makeUndoResizeFrame(selection));
        if (record == nullptr || undo->storeUndoData(kUndoResizeFrame, record.get()) == 0) {
            // Without its record the resize is not made: nothing could take it back.
            return;
        }
        static_cast<void>(record.release());
    }
    // Told before the layout moves the pieces' anchors: the caret and the history point into
    // a table the resize lays out anew.
    const bool caretInPieces = frame->m_nType == CFrame::kTable && frame->isInline() && caret.line != nullptr &&
                               CTextProc::isInSameLogicalTable(doc, caret.line, caret.column + 1);
    CTextProc::invalidateFrameSet(doc, selection);
    resizeSelectedFrame(page, selection, sx, sy, extentX, extentY, lineMode, 1);
    CFrame* first = selection->getFirstFrame();
    first->setModifiedSize();
    if (first->isInline()) {
        CTextProc::resetAnchorPositionCache(doc);
        CTextProc::updateParentOfAnchor(doc, first, 0);
    } else {
        page->arrangeBasicFrame();
        invalidateView();
    }
    // The text flows around the frame's new rectangle, not the one its page listed.
    CTextProc::arrangeFrameSetArea(doc, selection);
    CEditorPainter* shown = view != nullptr ? view : painter;
    if (shown != nullptr && first->m_pPage != nullptr) {
        shown->curPage = first->m_pPage->m_nPageNum;
    }
    if (doc->getEditingTotalPage() != pagesBefore) {
        setDocEndCoord();
        Tqcontext.config.totalPages = doc->getEditingTotalPage();
    }
    if (caretInPieces) {
        clearAllStatus();
        if (undo != nullptr) {
            undo->resetUndoData();
        }
    }
    SetEditingContext(-1, -1, -1, -1, -1, 0);
    doc->setModifiedFlag(1);
}
