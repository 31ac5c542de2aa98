#include "pal/palCPainter.h"

#include "common/component_heap.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using palgeometry::AllZero;
using palgeometry::Contains;
using palwin::WindowAt;

bool palCPainter::Paint(palCWindow* window)
{
    tqRect total = window->PendingInvalidRect();
    tqVoidList list;
    window->CalculatePaintRect(total, list, 0, 0);
    if (!applet_->UnionUpdateDCRect(&total)) {
        return false;
    }
    InvalidPaintWindowList(list);
    PostPaint2PaintWindowList(list);
    return true;
}

void palCPainter::InvalidPaintWindowList(tqVoidList& list)
{
    OpaqueRect* covering = nullptr;
    for (int k = list.GetCount() - 1; k >= 0; --k) {
        palCWindow* window = WindowAt(list, k);
        tqRect area;
        window->GetPltInvalidRect(&area, 1);
        bool hidden = false;
        for (OpaqueRect* o = covering; o != nullptr && !hidden; o = o->next) {
            hidden = Contains(o->rect, area);
        }
        if (hidden) {
            if (!window->HasViewportFrameBuffer()) {
                window->RemoveInvalidRect();
            }
            continue;
        }
        if (!window->IsOpaque() || AllZero(area)) {
            continue;
        }
        for (OpaqueRect** link = &covering; *link != nullptr;) {
            if (Contains(area, (*link)->rect)) {
                OpaqueRect* inside = *link;
                *link = inside->next;
                common_IHeapInl_Free(inside);
            } else {
                link = &(*link)->next;
            }
        }
        auto* node = static_cast<OpaqueRect*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(OpaqueRect))));
        if (node != nullptr) {
            node->rect = area;
            node->next = covering;
            covering = node;
        }
    }
    while (covering != nullptr) {
        OpaqueRect* next = covering->next;
        common_IHeapInl_Free(covering);
        covering = next;
    }
}

void palCPainter::PostPaint2PaintWindowList(tqVoidList& list)
{
    for (int k = 0; k < list.GetCount(); ++k) {
        palCWindow* window = WindowAt(list, k);
        // A window covered whole has nothing left to paint and is not asked.
        if (AllZero(window->PendingInvalidRect())) {
            continue;
        }
        if (window->HasViewportFrameBuffer()) {
            PaintViewportFB(window);
            continue;
        }
        PAL_WINDOW_EVENT paint{palwin::kPaint, 0, 0, 0};
        applet_->PostPaintEvent(window, &paint, 1);
    }
}

void palCPainter::PaintViewportFB(palCWindow* window)
{
    tqRect total = window->PendingInvalidRect();
    tqVoidList inside;
    window->CalculatePaintRect(total, inside, 1, 0);
    InvalidPaintWindowList(inside);
    for (int k = 0; k < inside.GetCount(); ++k) {
        palCWindow* w = WindowAt(inside, k);
        if (AllZero(w->PendingInvalidRect())) {
            continue;
        }
        PAL_WINDOW_EVENT paint{palwin::kPaint, 0, 0, 0};
        applet_->PostPaintEvent(w, &paint, 1);
    }
    tq_tagRECT flushed = {0, 0, 0, 0};
    window->FlushViewportFBImage(flushed);
    applet_->UnionUpdateDCRect(&flushed);
}

bool palCPainter::PaintLimitRect(palCWindow* window, const tq_tagRECT& rect)
{
    tqVoidList list;
    tq_tagRECT limit = rect;
    window->CalculatePaintLimitRect(limit, list);
    if (list.GetCount() == 0) {
        return false;
    }
    // The list runs from the top down: what an opaque window above covers is not painted.
    tqVoidList covered;
    for (int k = 0; k < list.GetCount(); ++k) {
        palCWindow* w = WindowAt(list, k);
        for (int j = 0; j < k; ++j) {
            palCWindow* above = WindowAt(list, j);
            if (above->IsOpaque() && Contains(above->PendingInvalidRect(), w->PendingInvalidRect())) {
                covered.AddTail(w);
                break;
            }
        }
    }
    for (int k = 0; k < covered.GetCount(); ++k) {
        auto* w = static_cast<palCWindow*>(covered.ElementAt(k));
        w->RecoveryPaintLimitRect();
        list.RemoveElement(w);
    }
    for (int k = list.GetCount() - 1; k >= 0; --k) {
        palCWindow* w = WindowAt(list, k);
        PAL_WINDOW_EVENT paint{palwin::kPaint, 0, 0, 0};
        applet_->PostPaintEvent(w, &paint, 1);
        w->RecoveryPaintLimitRect();
    }
    palCDC::UpdatePlatformDC(rect);
    return true;
}
