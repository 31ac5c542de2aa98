#include "painter/draw_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "graphics/tq_pen.h"
#include "ebase/tq_image_loading.h"
#include "images/image_load.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "graphics/dib_rotate.h"
#include "graphics/dib_scale.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr uint32_t kMissingPictureColour = 0xF0F0F0;
constexpr uint32_t kSourceCopy = 0xCC0020;
constexpr uint8_t kNullPenStyle = 255;
constexpr int8_t kGraphLine = 20;
constexpr int8_t kGraphRectangle = 1;
constexpr int kPdfDocument = 12;

DirectDrawCall gDirectDraw = nullptr;

char Reflow(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0 ? 1 : 0; }
bool TextOnly(const Painter* painter) { return (painter->viewFlags & kViewTextOnly) != 0; }

// The pen and brush of a format selected into the context for as long as this lives.
class SelectedStyle {
public:
    SelectedStyle(TqDC* dc, const KDWFormat& format, int32_t penWidth, bool fill) : dc_(dc)
    {
        hasPen = format.penColor != -1 && format.penType != -1;
        if (hasPen) {
            pen_.createPen(format.penType, penWidth, static_cast<uint32_t>(format.penColor));
            pen_.setLineStyle(format.lineStyle);
        } else {
            pen_.createPen(kNullPenStyle, 1, 0);
        }
        hasFill = fill && format.fillColor != -1;
        if (hasFill) {
            brush_.createSolidBrush(static_cast<uint32_t>(format.fillColor));
        } else {
            brush_.kind = kTqBrushNone;
        }
        oldPen_ = dc_->setPen(&pen_);
        oldBrush_ = dc_->setBrush(&brush_);
    }
    SelectedStyle(const SelectedStyle&) = delete;
    SelectedStyle& operator=(const SelectedStyle&) = delete;
    ~SelectedStyle()
    {
        dc_->setPen(oldPen_);
        dc_->setBrush(oldBrush_);
    }

    bool hasPen = false;
    bool hasFill = false;

private:
    TqDC* dc_;
    TqKdwPen pen_;  // the viewer's pen: only it strokes its style's dashes
    TqKdwBrush brush_;
    TqPen* oldPen_ = nullptr;
    TqKdwBrush* oldBrush_ = nullptr;
};

// The context's fill alpha for as long as this lives.
class ScopedAlpha {
public:
    ScopedAlpha(TqDCBase* dc, uint8_t alpha) : dc_(dc), saved_(dc->fillAlpha) { dc_->fillAlpha = alpha; }
    ScopedAlpha(const ScopedAlpha&) = delete;
    ScopedAlpha& operator=(const ScopedAlpha&) = delete;
    ~ScopedAlpha() { dc_->fillAlpha = saved_; }

private:
    TqDCBase* dc_;
    uint8_t saved_;
};

KDWFormat* FormatOf(const Painter* painter, int16_t index)
{
    return painter->doc != nullptr && index >= 0 ? painter->doc->GetFormat(static_cast<uint32_t>(index)) : nullptr;
}

int32_t EvenUp(int32_t v) { return v + (v & 1); }

// Walks the sub-polygons of a record in device points: counts come from the page, so a
// negative one takes no points and the walk stops where the point list ends.
template <class Visit>
void ForEachPolygon(const Painter* painter, const KDWPolyData* record, const BPoint& origin, Visit&& visit)
{
    if (record->pointCounts == nullptr || record->points == nullptr) {
        return;
    }
    const uint32_t total = record->TotalPoints();
    uint32_t next = 0;
    for (int16_t i = 0; i < record->polygonCount; ++i) {
        const int16_t n = record->pointCounts[i];
        if (n <= 0) {
            continue;
        }
        if (next + static_cast<uint32_t>(n) > total) {
            return;
        }
        // Freed on every path: the visit may end in an engine error.
        struct Buffer {
            tagBPoint* p;
            ~Buffer() { TqFree(p); }
        } buffer{static_cast<tagBPoint*>(TqMalloc(static_cast<int>(sizeof(tagBPoint)) * n))};
        tagBPoint* points = buffer.p;
        if (points == nullptr) {
            return;
        }
        for (int16_t k = 0; k < n; ++k) {
            const KDWPoint32& p = record->points[next + static_cast<uint32_t>(k)];
            points[k].x = DeviceX(painter, p.x) - origin.x;
            points[k].y = DeviceY(painter, p.y) - origin.y;
        }
        next += static_cast<uint32_t>(n);
        if (!visit(points, static_cast<uint16_t>(n))) {
            return;
        }
    }
}

BRgn2* NewRegion(const TqDCBase* dc)
{
    try {
        auto* region = new BRgn2();
        region->setRgnSize(dc->width, dc->height);
        return region;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ClipNode* NewNode(BRgn2* region, ClipNode* next)
{
    auto* node = static_cast<ClipNode*>(TqMalloc(static_cast<int>(sizeof(ClipNode))));
    if (node != nullptr) {
        node->region = region;
        node->next = next;
    }
    return node;
}

void PopNode(Painter* painter)
{
    ClipNode* top = painter->clipStack;
    if (top != nullptr) {
        painter->clipStack = top->next;
        delete top->region;
        TqFree(top);
    }
}

// A bare DIB that the record's bytes wholly hold, or null.
_tBITMAPINFOHEADER* BareDib(const KDWImage* image)
{
    if (image->data == nullptr || image->length < 40) {
        return nullptr;
    }
    auto* dib = reinterpret_cast<_tBITMAPINFOHEADER*>(image->data);
    DibLayout layout;
    if (DibSizeField(dib) != 40 || !ReadDibLayout(dib, &layout) ||
        layout.blockSize > static_cast<size_t>(image->length)) {
        return nullptr;
    }
    if (DibImageSize(dib) != layout.rowSize * static_cast<size_t>(layout.height) || layout.bits >= 24) {
        return nullptr;
    }
    return dib;
}

constexpr int32_t kDibHeaderSize = 40;

uint32_t LoadLittle32(const char* p)
{
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<uint32_t>(b[3]) << 24);
}

// A picture the record holds encoded, or leaves to its producer's loader, decoded now that
// it is first drawn: nothing decodes it at import or export. The loader keeps its copy and
// lends it on later draws, so *mustFree follows the loader's word.
_tBITMAPINFOHEADER* DecodedPicture(KDWImage* image, int32_t width, int32_t height, uint32_t* transparent, int* mustFree)
{
    if (image->loader != nullptr && image->length <= 0) {
        int32_t size = 0;
        int32_t callersToFree = 1;
        _tBITMAPINFOHEADER* dib = image->loader->LoadDisplayImage(nullptr, size, callersToFree, 1);
        *mustFree = dib != nullptr && callersToFree != 0 ? 1 : 0;
        *transparent = image->transparentColor;
        return dib;
    }
    // A DIB record that BareDib refused is cut short of its block: not decoded either.
    if (image->data == nullptr || image->length < kDibHeaderSize || image->imageType == kImageDib ||
        LoadLittle32(image->data) == static_cast<uint32_t>(kDibHeaderSize)) {
        return nullptr;
    }
    uint32_t key = image->transparentColor;
    _tBITMAPINFOHEADER* dib =
        LoadImagePtr(reinterpret_cast<const uint8_t*>(image->data), image->length, width, height,
                     image->imageType > 0 ? image->imageType : 0, &key, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    if (dib != nullptr) {
        *mustFree = 1;
        *transparent = key;
    }
    return dib;
}

}  // namespace

StackClip::StackClip(Painter* painter) : dc_(painter->dc)
{
    if (dc_ != nullptr && painter->clipFailed == 0 && painter->clipStack != nullptr &&
        painter->clipStack->region != nullptr) {
        previous_ = dc_->setClipRgn(painter->clipStack->region);
        set_ = true;
    }
}

StackClip::~StackClip()
{
    if (set_) {
        dc_->setClipRgn(previous_);
    }
}

int32_t DeviceX(const Painter* painter, int32_t twips) { return twips2DeviceX(twips, painter->zoom, painter->dpiX); }

int32_t DeviceY(const Painter* painter, int32_t twips) { return twips2DeviceY(twips, painter->zoom, 0, painter->dpiY); }

int drawGraph(Painter* painter, KDWGraph* graph, KDWDoc*, const BPoint& origin)
{
    KDWFormat* format = FormatOf(painter, graph->formatId);
    if (format == nullptr || painter->dc == nullptr) {
        return 0;
    }
    TqDC* dc = painter->dc;
    const char reflow = Reflow(painter);
    const int32_t x = graph->GetX(reflow);
    const int32_t y = graph->GetY(reflow);
    const int32_t w = graph->GetWidth(reflow);
    const int32_t h = graph->GetHeight(reflow);
    const bool line = graph->kind == kGraphLine;
    const int32_t left = DeviceX(painter, x) - origin.x;
    const int32_t top = DeviceY(painter, y) - origin.y;
    const int32_t right = DeviceX(painter, line ? w : x + w) - origin.x;
    const int32_t bottom = DeviceY(painter, line ? h : y + h) - origin.y;
    SelectedStyle style(dc, *format, DeviceX(painter, format->penWidth), !line);
    if (line) {
        if (style.hasPen) {
            dc->drawLine(left, top, right, bottom);
        }
        return 1;
    }
    {
        ScopedAlpha alpha(dc, graph->fillAlpha);
        if (style.hasFill) {
            graph->kind == kGraphRectangle ? dc->fillRect(left, top, right, bottom)
                                           : dc->fillEllipse(left, top, right, bottom);
        }
    }
    if (style.hasPen) {
        graph->kind == kGraphRectangle ? dc->frameRect(left, top, right, bottom)
                                       : dc->frameEllipse(left, top, right, bottom);
    }
    return 1;
}

int drawPolyData(Painter* painter, KDWPolyData* record, const BPoint& origin)
{
    if (painter->clipFailed != 0 || painter->dc == nullptr) {
        return 0;
    }
    switch (record->type) {
        case 0: {
            StackClip clip(painter);
            return drawPolygon(painter, record, origin);
        }
        case 1: return setClipRegion_Painter(painter, record, origin);
        case 2: return saveClipRegion_Painter(painter);
        case 3: return restoreClipRegion_Painter(painter);
        default: return 0;
    }
}

int drawPolygon(Painter* painter, KDWPolyData* record, const BPoint& origin)
{
    KDWFormat* format = FormatOf(painter, record->formatId);
    if (format == nullptr) {
        return 0;
    }
    TqDC* dc = painter->dc;
    SelectedStyle style(dc, *format, DeviceX(painter, format->penWidth), true);
    ScopedAlpha alpha(dc, record->fillAlpha);
    ForEachPolygon(painter, record, origin, [&](tagBPoint* points, uint16_t n) {
        dc->polygon(points, n);
        return true;
    });
    return 1;
}

int setClipRegion_Painter(Painter* painter, KDWPolyData* record, const BPoint& origin)
{
    if (FormatOf(painter, record->formatId) == nullptr) {
        return 0;
    }
    // Each block joins the stack as soon as it is had, so that an engine error unwinding
    // out of the next request leaves nothing that clearClipRegionState cannot free.
    if (painter->clipStack == nullptr) {
        ClipNode* node = NewNode(nullptr, nullptr);
        if (node == nullptr) {
            painter->clipFailed = 1;
            return 0;
        }
        painter->clipStack = node;
        node->region = NewRegion(painter->dc);
        if (node->region == nullptr) {
            PopNode(painter);
            painter->clipFailed = 1;
            return 0;
        }
    } else if (painter->clipStack->region == nullptr) {
        painter->clipStack->region = NewRegion(painter->dc);
        if (painter->clipStack->region == nullptr) {
            clearClipRegionState(painter);
            return 0;
        }
    }
    return drawClipPolygon(painter, record, origin);
}

int drawClipPolygon(Painter* painter, KDWPolyData* record, const BPoint& origin)
{
    BRgn2* region = painter->clipStack != nullptr ? painter->clipStack->region : nullptr;
    if (region == nullptr) {
        return 0;
    }
    ForEachPolygon(painter, record, origin, [&](tagBPoint* points, uint16_t n) {
        region->addPolyPolygonRgn(points, &n, 1, 1);
        return true;
    });
    return 1;
}

int saveClipRegion_Painter(Painter* painter)
{
    ClipNode* old = painter->clipStack;
    ClipNode* node = NewNode(nullptr, old);
    if (node == nullptr) {
        painter->clipFailed = 1;
        return 0;
    }
    painter->clipStack = node;
    if (old != nullptr && old->region != nullptr) {
        // The new level takes the region over and the level below keeps a copy.
        node->region = old->region;
        old->region = nullptr;
        old->region = NewRegion(painter->dc);
        if (old->region == nullptr || node->region->copy(old->region) == 0) {
            clearClipRegionState(painter);
            return 0;
        }
    }
    return 1;
}

int restoreClipRegion_Painter(Painter* painter)
{
    PopNode(painter);
    return 1;
}

void clearClipRegionState(Painter* painter)
{
    while (painter->clipStack != nullptr) {
        PopNode(painter);
    }
    painter->clipFailed = 0;
}

int drawImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin)
{
    if (TextOnly(painter) || page == nullptr || placement->imageId >= page->GetImageSize() || painter->dc == nullptr) {
        return 0;
    }
    if (painter->filterMode == kPictureMode) {
        return drawImageFileData(painter, placement, page, origin);
    }
    if (placement->firstFrame < placement->lastFrame) {
        Tqcontext.container.animationFlag = drawAGIFImage(painter, placement, page, origin, 0) == 1 ? 1 : 0;
        return 1;
    }
    if (placement->imageId != -1) {
        KDWImage* image = placement->imageId >= 0 ? page->GetImage(placement->imageId) : nullptr;
        return image != nullptr ? drawKDWImageData(painter, placement, image, origin) : 0;
    }
    // The picture is missing: its outline stands in its place.
    TqDC* dc = painter->dc;
    const char reflow = Reflow(painter);
    const int32_t left = DeviceX(painter, placement->GetX(reflow)) - origin.x;
    const int32_t top = DeviceY(painter, placement->GetY(reflow)) - origin.y;
    const int32_t right = DeviceX(painter, placement->GetX(reflow) + placement->GetWidth(reflow)) - origin.x;
    const int32_t bottom = DeviceY(painter, placement->GetY(reflow) + placement->GetHeight(reflow)) - origin.y;
    TqPen pen;
    pen.createPen(1, DeviceX(painter, 1), kMissingPictureColour);
    pen.setLineStyle(1);
    TqPen* previous = dc->setPen(&pen);
    dc->frameRect(left, top, right, bottom);
    dc->setPen(previous);
    return 1;
}

int drawImageFileData(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin)
{
    KDWImage* image = placement->imageId >= 0 ? page->GetImage(placement->imageId) : nullptr;
    return image != nullptr ? drawKDWImageData(painter, placement, image, origin) : 0;
}

int drawCacheImage(Painter* painter, KDWImageInfo* placement, KDWPage*, const BPoint& origin)
{
    if (TextOnly(painter) || painter->doc == nullptr || placement->imageId < 0 ||
        placement->imageId >= painter->doc->GetCacheImageSize()) {
        return 0;
    }
    KDWImage* image = painter->doc->GetCacheImage(static_cast<uint32_t>(placement->imageId));
    return image != nullptr ? drawKDWImageData(painter, placement, image, origin) : 0;
}

int drawTextImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin)
{
    if (TextOnly(painter) || page == nullptr || placement->imageId < 0 ||
        placement->imageId >= page->GetTextImageSize()) {
        return 0;
    }
    KDWImage* image = page->GetTextImage(placement->imageId);
    return image != nullptr ? drawKDWImageData(painter, placement, image, origin) : 0;
}

namespace {

constexpr int kNoFrame = 16;

// A screen bitmap lent as scratch memory: its header is overwritten for the scratch's size
// and put back on every path, an engine error unwinding included.
class LentScreen {
public:
    LentScreen(_tBITMAPINFOHEADER* screen, int32_t width, int32_t height) : screen_(screen)
    {
        DibLayout layout;
        if (screen_ != nullptr && DibCompression(screen_) == 0 && ReadDibLayout(screen_, &layout) &&
            static_cast<size_t>(width) * static_cast<size_t>(height) * 2 <= layout.rowSize * layout.height) {
            std::memcpy(saved_, screen_, sizeof(saved_));
            scratch = SetDeviceDIB(screen_, width, height, 16);
        }
    }
    LentScreen(const LentScreen&) = delete;
    LentScreen& operator=(const LentScreen&) = delete;
    ~LentScreen()
    {
        if (scratch != nullptr) {
            std::memcpy(screen_, saved_, sizeof(saved_));
        }
    }
    _tBITMAPINFOHEADER* scratch = nullptr;

private:
    _tBITMAPINFOHEADER* screen_;
    uint8_t saved_[40] = {};
};

// The visible part of the frame stretched and turned for the rotated screen; null when
// there is none or memory is short.
_tBITMAPINFOHEADER* TurnedFrame(Painter* painter, _tBITMAPINFOHEADER* frame, const BRect& visible, const BRect& source)
{
    FennikAtomicOperation atomic(Tqcontext);
    const int32_t w = visible.right - visible.left;
    const int32_t h = visible.bottom - visible.top;
    LentScreen lent(painter->screenBitmap, w, h);
    _tBITMAPINFOHEADER* own = lent.scratch == nullptr ? MakeDeviceDIB(w, h, 16) : nullptr;
    _tBITMAPINFOHEADER* scratch = lent.scratch != nullptr ? lent.scratch : own;
    if (scratch == nullptr) {
        return nullptr;
    }
    struct Free {
        _tBITMAPINFOHEADER* dib;
        ~Free() { TqFree(dib); }
    } freeing{own};
    StretchDIBImage(scratch, 0, 0, w, h, frame, source.left, source.top, source.right - source.left,
                    source.bottom - source.top, nullptr, 0);
    return RotateImage(scratch, painter->rotation);
}

}  // namespace

int drawAGIFImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin, int direct)
{
    KDWImage* image = placement->imageId >= 0 && page != nullptr ? page->GetImage(placement->imageId) : nullptr;
    // A composed frame is a bare DIB in the record unless a producer left it decoded aside.
    auto* frame = static_cast<_tBITMAPINFOHEADER*>(
        image == nullptr ? nullptr : (image->bitmap != nullptr ? image->bitmap : BareDib(image)));
    const char reflow = Reflow(painter);
    const int32_t x = DeviceX(painter, placement->GetX(reflow)) - origin.x;
    const int32_t y = DeviceY(painter, placement->GetY(reflow)) - origin.y;
    const int32_t w = DeviceX(painter, placement->GetWidth(reflow));
    const int32_t h = DeviceY(painter, placement->GetHeight(reflow));
    if (frame == nullptr || w <= 0 || h <= 0 || painter->dc == nullptr) {
        g_FennikThreadAtom.errorCode = kNoFrame;
        return 0;
    }
    const int32_t fw = DibWidth(frame);
    const int32_t fh = DibHeight(frame);
    if (direct == 0 || painter->rotation == 0) {
        painter->dc->stretchBlt(x, y, w, h, frame, 0, 0, fw, fh, kNoColour, kSourceCopy, nullptr);
        return 1;
    }
    const int32_t sw = getRotateDeviceScreenWidth(1, painter->rotation);
    const int32_t sh = getRotateDeviceScreenHeight(1, painter->rotation);
    const BRect visible(std::max(x, 0), std::max(y, 0), std::min(x + w, sw), std::min(y + h, sh));
    if (visible.right <= visible.left || visible.bottom <= visible.top) {
        return 0;
    }
    const BRect source(static_cast<int32_t>(int64_t{visible.left - x} * fw / w),
                       static_cast<int32_t>(int64_t{visible.top - y} * fh / h),
                       static_cast<int32_t>(int64_t{visible.right - x} * fw / w),
                       static_cast<int32_t>(int64_t{visible.bottom - y} * fh / h));
    _tBITMAPINFOHEADER* turned = TurnedFrame(painter, frame, visible, source);
    if (turned == nullptr) {
        return 0;
    }
    const int32_t rw = DibWidth(turned);
    const int32_t rh = DibHeight(turned);
    const int32_t cx = visible.left;
    const int32_t cy = visible.top;
    int32_t dx = cy;
    int32_t dy = sw - cx - rh;
    if (painter->rotation == 90) {
        dx = sh - cy - rw;
        dy = cx;
    } else if (painter->rotation == 180) {
        dx = sw - cx - rw;
        dy = sh - cy - rh;
    }
    painter->dc->bitBlt(dx, dy, turned, 0, 0, rw, rh, kNoColour, kSourceCopy, nullptr);
    TqFree(turned);
    return 1;
}

int drawKDWImageData(Painter* painter, KDWImageInfo* placement, KDWImage* image, const BPoint& origin)
{
    TqDC* dc = painter->dc;
    if (dc == nullptr) {
        return 0;
    }
    const char reflow = Reflow(painter);
    int32_t x = DeviceX(painter, placement->GetX(reflow)) - origin.x;
    int32_t y = DeviceX(painter, placement->GetY(reflow)) - origin.y;
    int32_t width = EvenUp(DeviceX(painter, placement->GetWidth(reflow)));
    int32_t height = EvenUp(DeviceY(painter, placement->GetHeight(reflow)));
    if (width == 0 || height == 0) {
        return 0;
    }
    uint32_t transparent = kNoColour;
    int mustFree = 0;
    _tBITMAPINFOHEADER* bitmap =
        GetImageFromOrgin(painter, placement, image, getDocFileName(), x, y, width, height, &transparent, &mustFree);
    if (bitmap == nullptr) {
        return 0;
    }
    // Freed on every path, an engine error unwinding through the blit included.
    struct Release {
        _tBITMAPINFOHEADER* dib;
        bool own;
        ~Release()
        {
            if (own) {
                TqFree(dib);
            }
        }
    } release{bitmap, mustFree != 0};
    const uint16_t mode = painter->filterMode;
    const bool flipped = placement->flipH != 0 || placement->flipV != 0;
    if (mode == kPictureMode || mode == 128 || mode == 257 || (mode == 256 && !flipped)) {
        dc->ncStretchBlt(x, y, width, height, bitmap, 0, 0, DibWidth(bitmap), DibHeight(bitmap),
                         static_cast<int32_t>(transparent));
        return 1;
    }
    if (placement->flipH != 0) {
        x += width;
        width = -width;
    }
    if (placement->flipV != 0) {
        y += height;
        height = -height;
    }
    dc->stretchBltYield(x, y, width, height, bitmap, 0, 0, DibWidth(bitmap), DibHeight(bitmap), transparent,
                        kSourceCopy, nullptr);
    return 1;
}

_tBITMAPINFOHEADER* GetImageFromOrgin(Painter*, KDWImageInfo*, KDWImage* image, const char*, int32_t, int32_t,
                                      int32_t width, int32_t height, uint32_t* transparent, int* mustFree)
{
    if (image == nullptr) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = BareDib(image);
    if (dib == nullptr) {
        return DecodedPicture(image, width, height, transparent, mustFree);
    }
    if (DibBitCount(dib) != 1) {
        return dib;
    }
    *transparent = image->transparentColor;
    _tBITMAPINFOHEADER* converted = ChangeImageToSystemColorDepth(dib, transparent, 16);
    if (converted == nullptr) {
        return dib;
    }
    *mustFree = 1;
    return converted;
}

void RegisterDirectDraw(DirectDrawCall call) { gDirectDraw = call; }

int directDraw(Painter* painter, KDWDirectDraw* record, BRect& rect)
{
    if (getDocType() != kPdfDocument || gDirectDraw == nullptr || record == nullptr) {
        return 0;
    }
    return gDirectDraw(painter, record->pageNum, rect);
}
