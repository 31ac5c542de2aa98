#include "painter/word_editor_rendering.h"

#include "editor_page_images.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "painter/page_cache.h"
#include "painter/painter.h"
#include "painter/word_editor_find.h"
#include "painter/word_editor_object_points.h"
#include "painter/edit_object_points.h"
#include "painter/screen_buffers.h"
#include "painter/word_editor.h"
#include "painter/word_editor_view.h"
#include "engine/results.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

constexpr uint8_t kOffscreenMode = CCmdEngine::kOffscreenDrawing;
constexpr uint8_t kAnimationMode = 17;
// Thumbnail requests are refused with this little memory left.
constexpr int kThumbnailMemoryFloor = 2097151;

bool HasScreenSize(const _tBITMAPINFOHEADER* bitmap)
{
    return bitmap != nullptr && bitmap->biWidth == gnLCDWidth && std::abs(bitmap->biHeight) == gnLCDHeight;
}

// The bitmap's content moved by (-dx, -dy) within itself; rows are copied in the order that
// never reads a row already overwritten.
void ShiftBitmap(_tBITMAPINFOHEADER* bitmap, int32_t dx, int32_t dy)
{
    DibLayout layout;
    if (!ReadDibLayout(bitmap, &layout) || layout.bits != 16) {
        return;
    }
    const int32_t width = layout.width - std::abs(dx);
    const int32_t height = layout.height - std::abs(dy);
    if (width <= 0 || height <= 0) {
        return;
    }
    const int32_t fromX = std::max(dx, 0), fromY = std::max(dy, 0);
    const int32_t toX = std::max(-dx, 0), toY = std::max(-dy, 0);
    const bool upward = toY <= fromY;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t row = upward ? i : height - 1 - i;
        uint8_t* from = layout.pixels + static_cast<size_t>(fromY + row) * layout.rowSize + fromX * 2;
        uint8_t* to = layout.pixels + static_cast<size_t>(toY + row) * layout.rowSize + toX * 2;
        std::memmove(to, from, static_cast<size_t>(width) * 2);
    }
}

bool InvalidAreaIsWholeScreen(const FennikDoc* doc)
{
    const BRect& r = doc->invalidArea;
    return r.left <= 0 && r.top <= 0 && r.right >= gnLCDWidth && r.bottom >= gnLCDHeight;
}

bool Empty(const BRect& r) { return r.right <= r.left || r.bottom <= r.top; }

void FillScreen(TqDC* dc, uint32_t colour) { dc->fillSolidRect(0, 0, gnLCDWidth, gnLCDHeight, colour); }

void FillBand(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    if (left < right && top < bottom) {
        dc->fillSolidRect(left, top, right, bottom, colour);
    }
}

// A show sees nothing but its slide, whatever the desk colour: the screen about the current
// slide is black (above and below it across the screen, beside it between its top and bottom),
// all of it without a current slide.
void BlackenAroundShownSlide(TqDC* dc, FennikDoc* doc, const Painter* painter)
{
    constexpr uint32_t kBlack = 0;
    const CPage* page = doc->getEditingPage(static_cast<int>(painter->curPage));
    if (page == nullptr) {
        FillScreen(dc, kBlack);
        return;
    }
    BRect slide(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    doc->cmdEngine.page2Logical(page, slide);
    const int32_t width = gnLCDWidth;
    const int32_t height = gnLCDHeight;
    FillBand(dc, 0, 0, width, slide.top, kBlack);
    FillBand(dc, 0, slide.top, slide.left, slide.bottom, kBlack);
    FillBand(dc, slide.right, slide.top, width, slide.bottom, kBlack);
    FillBand(dc, 0, slide.bottom, width, height, kBlack);
}

// The command engine at the Painter's resolution and zoom, the view at its offset, the
// pages on screen recomputed: in the continuous view by where they stand, else the current
// page alone (a single slide, the slide show: every slide stands at the same place there).
void FollowPainter(Painter* painter, FennikDoc* doc, bool shifted)
{
    CCmdEngine& engine = doc->cmdEngine;
    engine.dpiX = painter->dpiX;
    engine.dpiY = painter->dpiY;
    engine.setZoomFactor(painter->zoom, engine.slideShow);
    if (!doc->isWebLayout() && !shifted) {
        setCenteringDoc_ZAD(painter->ptView);
    }
    engine.setScrOffset(painter->ptView.x, painter->ptView.y);
    if (!doc->isWebLayout() && engine.pageMode != 0) {
        engine.setScrPgNum();
    } else {
        engine.startPage = engine.endPage = static_cast<int32_t>(painter->curPage);
    }
    SetCorrectPage_ZAD(painter);
}

// A clip set on the context for a scope, the previous one put back when it ends (a zero
// rectangle is no clip); a null rectangle leaves the clip alone.
class ClipScope {
public:
    ClipScope(TqDC* dc, const BRect* clip) : dc_(dc)
    {
        dc_->getClipRect(&previous_);
        if (clip != nullptr) {
            const _TqRect r = *clip;
            dc_->setClipRect(&r);
            set_ = true;
        }
    }
    ~ClipScope()
    {
        if (set_) {
            const _TqRect r = previous_;
            dc_->setClipRect(previous_.right == 0 && previous_.bottom == 0 ? nullptr : &r);
        }
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    TqDC* dc_;
    BRect previous_;
    bool set_ = false;
};

// After a shift in both directions: the document's scroll region installed with the two
// bands as the context's band rectangles (the bitmap glyphs keep to those), everything put
// back when the scope ends. Without a document, or a region built for the shift, nothing is
// clipped.
class ScrollRegionScope {
public:
    ScrollRegionScope(TqDC* dc, const FennikDoc* doc) : dc_(dc)
    {
        BRgn2* region = doc != nullptr ? doc->scrollClipRegion : nullptr;
        if (region == nullptr || !region->hasShapes()) {
            return;
        }
        dc_->getClipHRect(&previousH_);
        dc_->getClipVRect(&previousV_);
        if ((doc->drawFlags & FennikDoc::kClipRect1) != 0) {
            const _TqRect band = doc->clipRect1;
            dc_->setClipHRect(&band);
        }
        if ((doc->drawFlags & FennikDoc::kClipRect2) != 0) {
            const _TqRect band = doc->clipRect2;
            dc_->setClipVRect(&band);
        }
        previousRegion_ = dc_->setClipRgn(region);
        set_ = true;
    }
    ~ScrollRegionScope()
    {
        if (!set_) {
            return;
        }
        dc_->setClipRgn(previousRegion_);
        dc_->setClipHRect(IsSet(previousH_) ? &previousH_ : nullptr);
        dc_->setClipVRect(IsSet(previousV_) ? &previousV_ : nullptr);
    }
    ScrollRegionScope(const ScrollRegionScope&) = delete;
    ScrollRegionScope& operator=(const ScrollRegionScope&) = delete;

private:
    static bool IsSet(const _TqRect& r) { return r.right > r.left && r.bottom > r.top; }

    TqDC* dc_;
    BRgn2* previousRegion_ = nullptr;
    _TqRect previousH_{0, 0, 0, 0};
    _TqRect previousV_{0, 0, 0, 0};
    bool set_ = false;
};

// The scroll region rebuilt from the recorded bands: whole-pixel rectangles, so its mask is
// 255 in the bands and 0 elsewhere, with no blended edge over the moved content. False
// (the region left empty) when it cannot be made whole.
bool BuildScrollRegion(FennikDoc* doc, int32_t dx, int32_t dy)
{
    if (doc->scrollClipRegion == nullptr) {
        try {
            doc->scrollClipRegion = new BRgn2();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    BRgn2& region = *doc->scrollClipRegion;
    region.setRgnSize(gnLCDWidth, gnLCDHeight);
    const auto add = [&region](const BRect& band) {
        return region.addRectRgn(band.left, band.top, band.right, band.bottom, kRgnUnion) == 1;
    };
    bool whole = true;
    if (dy != 0 && (doc->drawFlags & FennikDoc::kClipRect1) != 0) {
        whole = add(doc->clipRect1);
    }
    if (whole && dx != 0 && (doc->drawFlags & FennikDoc::kClipRect2) != 0) {
        whole = add(doc->clipRect2);
    }
    if (!whole || region.getClipMap() == nullptr) {
        region.clear();
        return false;
    }
    return true;
}

// The clip of one draw: the uncovered band after a shift in one direction, the invalid
// area when only part of the screen changed, else none (a shift in both directions is
// clipped by the scroll region instead).
bool DrawClipOf(const FennikDoc* doc, int32_t dx, int32_t dy, BRect& clip)
{
    if ((dx != 0) != (dy != 0)) {
        // The band the clear took (a row or column wider than the invalid band after a
        // shift toward the end), so that no cleared row is left undrawn.
        clip = dy != 0 ? doc->clipRect1 : doc->clipRect2;
        return true;
    }
    if (dx == 0 && doc->hasInvalidArea()) {
        clip = doc->invalidArea;
        return true;
    }
    return false;
}

void ReportPartialRedraw(WordEditorPainter* editor, FennikDoc* doc, bool shifted)
{
    if (editor == nullptr) {
        return;
    }
    const bool partial = doc->hasInvalidArea() && !InvalidAreaIsWholeScreen(doc);
    if (partial && !shifted && doc->cmdEngine.caret.status != CCaret::kSelection) {
        editor->editorInvalidRect = doc->invalidArea;
        editor->editorInvalidRect.left = std::max(editor->editorInvalidRect.left, 0);
        editor->editorInvalidRect.top = std::max(editor->editorInvalidRect.top, 0);
        editor->editorInvalid = 1;
    } else {
        editor->editorInvalid = 0;
        editor->editorInvalidRect = BRect();
    }
    if (editor->painter->rotation != 0) {
        editor->editorInvalid = 0;
    }
    if (editor->captureRotation != 0) {
        editor->editorInvalid = 0;
        editor->captureRotation = 0;
    }
}

constexpr uint8_t kBandFlags = FennikDoc::kClipRect1 | FennikDoc::kClipRect2;

}  // namespace

void SetClipRectForScroll(int32_t dx, int32_t dy)
{
    if (theDOvizDoc == nullptr) {
        return;
    }
    const int32_t w = gnLCDWidth, h = gnLCDHeight;
    if (dy != 0) {
        BRect& band = theDOvizDoc->clipRect1;
        band = BRect(0, 0, w, h);
        (dy <= 0 ? band.bottom : band.top) = dy <= 0 ? 1 - dy : h - dy - 2;
        theDOvizDoc->drawFlags |= FennikDoc::kClipRect1;
    }
    if (dx != 0) {
        BRect& band = theDOvizDoc->clipRect2;
        band = BRect(0, 0, w, h);
        (dx <= 0 ? band.right : band.left) = dx <= 0 ? 1 - dx : w - dx - 2;
        theDOvizDoc->drawFlags |= FennikDoc::kClipRect2;
    }
}

void GetClipRectForScroll(BRect& out, int32_t dx, int32_t dy)
{
    const int32_t w = gnLCDWidth, h = gnLCDHeight;
    out = BRect(0, 0, w, h);
    if (dx == 0 && dy != 0) {
        (dy <= 0 ? out.bottom : out.top) = dy <= 0 ? 1 - dy : h - dy - 1;
    } else if (dy == 0 && dx != 0) {
        (dx <= 0 ? out.right : out.left) = dx <= 0 ? 1 - dx : w - dx - 1;
    }
}

void GetClipRgnForScroll(int32_t dx, int32_t dy)
{
    if (theDOvizDoc != nullptr) {
        BuildScrollRegion(theDOvizDoc, dx, dy);
    }
}

void SetInvalidateRect_ZAD(int32_t dx, int32_t dy)
{
    if ((dx == 0 && dy == 0) || theDOvizDoc == nullptr) {
        return;
    }
    SetClipRectForScroll(dx, dy);
    if (dx != 0 && dy != 0) {
        return;
    }
    theDOvizDoc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
    GetClipRectForScroll(theDOvizDoc->invalidArea, dx, dy);
}

TqDC* EditorScreenContext(Painter* painter)
{
    if (!HasScreenSize(painter->drawBitmap)) {
        return nullptr;
    }
    TqDC* dc = paintContext_Painter(painter);
    return dc != nullptr && bindContext(dc, painter->drawBitmap) == 1 ? dc : nullptr;
}

int makePaintBitmap_Painter_ZAD(Painter* painter, FennikDoc* doc, uint8_t forceClear, int32_t& dx, int32_t& dy)
{
    const bool slideShow = doc->cmdEngine.slideShow != 0;
    const uint32_t background = Tqcontext.viewer.deskColor;
    if (HasScreenSize(painter->drawBitmap)) {
        TqDC* dc = EditorScreenContext(painter);
        if (dc == nullptr) {
            return 0;
        }
        const bool clipped = doc->hasInvalidArea();
        // A document that paints no page background under its text (a new one) would leave
        // the old letters under the new: the part to redraw is cleared.
        const bool clear = forceClear != 0 || !clipped || InvalidAreaIsWholeScreen(doc) || dx != 0 || dy != 0 ||
                           !doc->paintsPageBackground();
        if (clear && !slideShow) {
            // After a shift the clear keeps to the uncovered bands, which keeps the moved
            // content.
            const bool both = dx != 0 && dy != 0;
            const ScrollRegionScope region(dc, both ? doc : nullptr);
            const ClipScope clip(dc, clipped && !both ? &doc->invalidArea : nullptr);
            doc->fillSolidRectWithClip(painter, 0, 0, gnLCDWidth, gnLCDHeight, background);
        }
        return 1;
    }
    if (setScreenBuffer(painter, 1, gnLCDWidth, gnLCDHeight) != 1 || painter->drawBitmap == nullptr) {
        return 0;
    }
    TqDC* dc = paintContext_Painter(painter);
    if (dc == nullptr || bindContext(dc, painter->drawBitmap) != 1) {
        return 0;
    }
    if (!slideShow) {
        FillScreen(dc, background);
    }
    InvalidateWholeScreen(doc);
    dx = dy = 0;
    return 1;
}

void makePagePixmap_Painter_ZAD(Painter* painter, uint8_t, uint8_t resetInvalid, _tBITMAPINFOHEADER* target,
                                uint8_t forceClear, int32_t dx, int32_t dy)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter == nullptr) {
        return;
    }
    WordEditorPainter* editor = CurrentWordEditor();
    if (editor != nullptr) {
        editor->caretChanged = 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    if (engine.drawState == kOffscreenMode) {
        makePagePixmap_Painter2_ZAD(painter, target);
        return;
    }
    if (doc->hasInvalidArea() && Empty(doc->invalidArea)) {
        doc->invalidArea = WholeScreen();
    }
    if ((dx != 0 || dy != 0) && HasScreenSize(painter->drawBitmap)) {
        ShiftBitmap(painter->drawBitmap, dx, dy);
        SetInvalidateRect_ZAD(dx, dy);
        // Without the region the moved content cannot be kept: the whole screen is drawn.
        if (dx != 0 && dy != 0 && !BuildScrollRegion(doc, dx, dy)) {
            dx = dy = 0;
            InvalidateWholeScreen(doc);
        }
    }
    if (makePaintBitmap_Painter_ZAD(painter, doc, forceClear, dx, dy) == 0) {
        doc->drawFlags &= static_cast<uint8_t>(~kBandFlags);
        return;
    }
    const bool shifted = dx != 0 || dy != 0;
    if (engine.drawState != kAnimationMode) {
        FollowPainter(painter, doc, shifted);
    }
    TqDC* dc = paintContext_Painter(painter);
    {
        BRect area;
        const ScrollRegionScope region(dc, dx != 0 && dy != 0 ? doc : nullptr);
        const ClipScope clip(dc, DrawClipOf(doc, dx, dy, area) ? &area : nullptr);
        doc->OnDraw(painter, dc);
        if (painter->rotation == 0) {
            if (engine.caret.status == CCaret::kCaret) {
                engine.caret.show();
            } else {
                engine.reverseAllStatusOfView(dc);
            }
        }
        if (engine.slideShow != 0) {
            BlackenAroundShownSlide(dc, doc, painter);
        }
    }
    ReportPartialRedraw(editor, doc, shifted);
    doc->drawFlags &= static_cast<uint8_t>(~kBandFlags);
    if (resetInvalid != 0) {
        InvalidateWholeScreen(doc);
    }
    // The handles would stand over the search marks.
    if (WordEditorSearchMarksShown()) {
        ClearEditObjectPoints();
    } else {
        GetObjectPoint_ZAD();
    }
}

void makePagePixmap_Painter2_ZAD(Painter* painter, _tBITMAPINFOHEADER* target)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || doc->cmdEngine.getCurrentPage(0) == nullptr) {
        return;
    }
    _tBITMAPINFOHEADER* into = target != nullptr ? target : painter->drawBitmap;
    TqDC* dc = paintContext_Painter(painter);
    if (into == nullptr || dc == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    _tBITMAPINFOHEADER* previousTarget = dc->target;
    if (bindContext(dc, into) != 1) {
        return;
    }
    engine.dpiX = painter->dpiX;
    engine.dpiY = painter->dpiY;
    engine.setZoomFactor(painter->zoom, 0);
    const int32_t page = static_cast<int32_t>(painter->curPage);
    const BPoint origin = engine.getWorkOrg(page);
    engine.setScrOrg(origin.x, origin.y);
    engine.startPage = engine.endPage = page;
    doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
    dc->fillSolidRect(0, 0, into->biWidth, std::abs(into->biHeight), Tqcontext.viewer.deskColor);
    doc->OnDraw(painter, dc);
    if (WordEditorPainter* editor = CurrentWordEditor()) {
        editor->editorInvalid = 0;
        editor->editorInvalidRect = BRect();
    }
    InvalidateWholeScreen(doc);
    if (previousTarget != nullptr) {
        bindContext(dc, previousTarget);
    }
}

int setThumbnailImage(Painter* painter, int32_t pageNumber, const _tBITMAPINFOHEADER* bitmap)
{
    if (bitmap == nullptr || Tqcontext.viewer.makeThumbnails == 0 || pageNumber < 1) {
        return 0;
    }
    const size_t size = DibBlockSize(bitmap);
    if (size == 0 || size > UINT32_MAX) {
        return 0;
    }
    return AddThumbnailArray(painter, static_cast<uint32_t>(pageNumber), bitmap, static_cast<uint32_t>(size),
                             static_cast<int16_t>(bitmap->biWidth), static_cast<int16_t>(std::abs(bitmap->biHeight)));
}

int makeImageCacheOfZadFrame(Painter* painter, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || frame == nullptr || CheckMemoryLimit() != 0) {
        return 0;
    }
    if (const CFrameList* members = frame->getChildList()) {
        for (CFrame* member = members->getFirst(); member != nullptr; member = members->getNext(member)) {
            if (makeImageCacheOfZadFrame(painter, member) == 0) {
                return 0;
            }
        }
        return 1;
    }
    if (!frame->isPictureFrame() || frame->m_nType != CFrame::kRect || frame->m_pPage == nullptr) {
        return 1;
    }
    BRect device = frame->m_rcFrame;
    doc->cmdEngine.page2LogicalExt(frame->m_pPage, device);
    return static_cast<CImageObject*>(frame)->cacheForDevice(paintContext_Painter(painter), device);
}

int makeImageCacheOfZadPage(Painter* painter, int32_t pageNumber)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    const CCmdEngine& engine = doc->cmdEngine;
    if (painter->zoom > 100 && (pageNumber < engine.startPage || pageNumber > engine.endPage)) {
        return 0;
    }
    // No other fiber sees a page half cached.
    const FennikAtomicOperation atomic(Tqcontext);
    if (CheckMemoryLimit() != 0) {
        return 0;
    }
    CPage* page = pageNumber >= 1 ? doc->getEditingPage(pageNumber) : nullptr;
    if (page == nullptr) {
        return 1;
    }
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_pPage == page && makeImageCacheOfZadFrame(painter, frame) == 0) {
            page->m_flags &= ~CPage::kPicturesCached;
            return 0;
        }
    }
    page->m_flags |= CPage::kPicturesCached;
    return 1;
}

namespace {

// The thumbnail's size: the status record's box with the page's proportions kept, or a
// fifth of the page when no box is asked for; at least a pixel a side.
void ThumbnailSize(const _tBITMAPINFOHEADER* page, int32_t& width, int32_t& height)
{
    const int32_t pw = page->biWidth, ph = std::abs(page->biHeight);
    int32_t boxW = g_FennikThreadAtom.thumbnailWidth, boxH = g_FennikThreadAtom.thumbnailHeight;
    if (boxW <= 0 || boxH <= 0) {
        boxW = pw / 5;
        boxH = ph / 5;
    }
    const bool byWidth = static_cast<int64_t>(boxW) * ph <= static_cast<int64_t>(boxH) * pw;
    width = std::max(1, byWidth ? boxW : TqMulDiv(pw, boxH, ph));
    height = std::max(1, byWidth ? TqMulDiv(ph, boxW, pw) : boxH);
}

}  // namespace

void makeThumbnailImage_Painter_ZAD(Painter* painter, int32_t pageNumber)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter->printing != 0 || Tqcontext.viewer.makeThumbnails == 0 || pageNumber < 1 ||
        pageNumber > doc->getEditingTotalPage()) {
        return;
    }
    CPage* page = doc->getEditingPage(pageNumber);
    painter->thumbWidth = g_FennikThreadAtom.thumbnailWidth;
    painter->thumbHeight = g_FennikThreadAtom.thumbnailHeight;
    const int32_t zoom = GetPageZoomScale_ZAD(painter, kFitWholePage);
    if (page == nullptr || zoom <= 0) {
        return;
    }
    const OwnedDib rendered(Made(page->pageToDIB(painter, 0, zoom)));
    if (rendered.dib == nullptr) {
        return;
    }
    int32_t width = 0, height = 0;
    ThumbnailSize(rendered.dib, width, height);
    const OwnedDib scaled(Made(ScaleImagePtr(rendered.dib, width, height, nullptr)));
    // Thumbnails are on and the bitmap is made: only a refused request fails the store.
    if (scaled.dib != nullptr && setThumbnailImage(painter, pageNumber, scaled.dib) == 0) {
        Made(nullptr);
    }
}

int DezizEvavido_GetPageThumbnailEx_ZAD(Painter* painter, const PageThumbnailRequest& request)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || !PageInRange(doc, request.page)) {
        return 0;
    }
    OwnedDib report(nullptr);
    {
        SavedEditorView saved(painter, doc->cmdEngine);
        if (WordEditorPainter* editor = CurrentWordEditor()) {
            editor->pageCaching = 0;
        }
        if (!FreshThumbnail(painter, doc, request.page)) {
            return 0;
        }
        report.dib = ThumbnailInto(painter, doc, request.page, request.width, request.height);
    }
    if (request.callback != nullptr) {
        const PageThumbnailReport payload{report.dib != nullptr ? DibPixels(report.dib) : nullptr,
                                          report.dib != nullptr ? report.dib->biWidth : 0,
                                          report.dib != nullptr ? std::abs(report.dib->biHeight) : 0,
                                          request.page,
                                          {0, 0}};
        _tagFENNIKEVENTPROCESS result{request.request, kResultPageThumbnail, 0, &payload};
        request.callback(&result);
    }
    return 1;
}

int DezizEvavido_GetPageThumbnail_ZAD(Painter* painter, int32_t pageNumber)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || !PageInRange(doc, pageNumber) || GetFreeMemorySize(0) <= kThumbnailMemoryFloor) {
        return 0;
    }
    SavedEditorView saved(painter, doc->cmdEngine);
    return FreshThumbnail(painter, doc, pageNumber) ? 1 : 0;
}
