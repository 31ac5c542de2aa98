#include "pal/palCDC.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/pl_fb.h"
#include "common/pl_results.h"
#include "framework/palCGlVarList.h"
#include "framework/palCShell.h"
#include "framework/palCommon.h"
#include "pal/palCApplet.h"
#include "pal/palCFont.h"
#include "pal/palCImage.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCWindow.h"
#include "pal/ref_counted.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"
#include "shell_graphics/p2e_path.h"

using namespace palwin;

namespace {

using palgeometry::Cut;
using palgeometry::kNothing;
using palgeometry::Meets;
using palgeometry::Moved;
using tqgeometry::Add;
using tqgeometry::Sub;

constexpr tqResult kNotPrepared = 0x80320100u;

tqRect Spanned(const tq_tagPOINT& a, const tq_tagPOINT& b, int32_t widen)
{
    return tqRect(std::min(a.x, b.x) - widen, std::min(a.y, b.y) - widen, std::max(a.x, b.x) + widen,
                  std::max(a.y, b.y) + widen);
}

tqRect Bounds(const tq_tagPOINT* points, int count)
{
    tqRect box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int k = 1; k < count; ++k) {
        box.left = std::min(box.left, points[k].x);
        box.top = std::min(box.top, points[k].y);
        box.right = std::max(box.right, points[k].x);
        box.bottom = std::max(box.bottom, points[k].y);
    }
    return box;
}

// A point count the context can map: at least one, and few enough that the mapped copy's
// size in bytes fits the heap's int (the renderer sizes its own buffers from it).
bool IsCountable(int count) { return count >= 1 && count <= INT_MAX / static_cast<int>(sizeof(tq_tagPOINT)); }

}  // namespace

palCDC::palCDC() : shell_(palCShell::Instance()) {}

palCDC::palCDC(PL_DC dc) : dc_(dc), borrowed_(true) {}

palCDC::~palCDC()
{
    if (prepared_ != 0 && !borrowed_) {
        ReleaseDC();
    }
}

tqResult palCDC::AddRef() { return palref::AddRef(refs_); }

palCDC* palCDC::FromPool()
{
    palCShell* shell = palCShell::Instance();
    palIPooledDC* pooled = shell != nullptr ? shell->CreateDC() : nullptr;
    return pooled != nullptr ? static_cast<palCDC*>(pooled) : new palCDC;
}

void palCDC::Renew(palCShell* shell)
{
    this->~palCDC();
    ::new (static_cast<void*>(this)) palCDC();
    shell_ = shell;
}

void palCDC::Init()
{
    if (prepared_ != 0 && !borrowed_) {
        ReleaseDC();
    }
    ChangeConnectImage(nullptr);
    refs_ = 0;
}

tqResult palCDC::Release()
{
    if (refs_ > 0 && --refs_ == 0) {
        // The shell that is now, not the one it was made for: that may have ended.
        void* found = nullptr;
        if (!borrowed_ && common::Succeeded(palIGlVarMgr_GetVar(kGlVarShell, &found))) {
            static_cast<palCShell*>(found)->ReleaseDC(this);
        } else {
            delete this;
        }
    }
    return 0x40000000u;
}

tqResult palCDC::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    if (id == efIUniText::kInterfaceId) {
        *out = static_cast<efIUniText*>(this);
    } else {
        *out = id == 4100 || id == kClassId ? static_cast<efIDC*>(this) : nullptr;
    }
    return *out != nullptr ? kOk : kFailed;
}

tqResult palCDC::PrepareDC(efIWindow* window, unsigned char mode, unsigned char limitToSelf)
{
    if (prepared_ != 0) {
        return kNotPrepared;
    }
    BaseSetZoom();
    void* found = nullptr;
    if (window == nullptr || window->QueryInterface(kWindowInterfaceId, &found) != kOk) {
        return kBadArgument;
    }
    if (shell_ == nullptr) {
        return kNoShell;
    }
    drawn_ = 0;
    prepared_ = 1;
    window_ = static_cast<palCWindow*>(static_cast<efIWindow*>(found));
    long platform = 0;
    shell_->GetPlatformWindow(&platform);
    platform_ = reinterpret_cast<void*>(platform);
    targetAt_ = {0, 0};
    palCMemFrameBuffer* buffer = mode == 0 ? GetConnectMemFBInfo(window_, &targetAt_) : nullptr;
    // A tree painted into a memory frame buffer draws into its image, placed in it as on
    // the screen: the buffer's window stands at (0, 0) meanwhile.
    ChangeConnectImage(buffer != nullptr ? buffer->Image() : nullptr);
    const tqResult result =
        image_ != nullptr ? pl_IDC_PrepareImgDC(image_->GetHandle(), &dc_) : pl_IDC_PrepareDC(platform_, &dc_);
    SetRevisionClip(limitToSelf);
    return result;
}

tqResult palCDC::PrepareImgDC(palCImage* image)
{
    if (prepared_ != 0) {
        ReleaseDC();
    }
    if (image == nullptr) {
        return kBadArgument;
    }
    if (shell_ == nullptr) {
        return kNoShell;
    }
    window_ = nullptr;
    origin_ = {0, 0};
    targetAt_ = {0, 0};
    drawn_ = 0;
    prepared_ = 1;
    ChangeConnectImage(image);
    const tqResult result = pl_IDC_PrepareImgDC(image_->GetHandle(), &dc_);
    SetScaledClip(ImageBounds());
    return result;
}

palCMemFrameBuffer* palCDC::GetConnectMemFBInfo(palCWindow* window, tq_tagPOINT* at)
{
    *at = {0, 0};
    // An attached tree stands at the screen's corner meanwhile: the image holds its area
    // from the area's top-left on.
    const auto drawable = [](palCMemFrameBuffer* buffer) {
        return buffer->Image() != nullptr && buffer->Image()->GetHandle() != nullptr;
    };
    for (palCWindow* w = window; w != nullptr; w = w->Parent()) {
        if (w->Attachment() != nullptr) {
            *at = w->Attachment()->Origin();
            return w->Attachment();
        }
    }
    // A buffer without an image (its making refused) is passed over: the tree then draws on
    // the screen as if it had none.
    for (palCWindow* w = window; w != nullptr; w = w->Parent()) {
        if (w->HasViewportFrameBuffer() && !w->IsViewportFrameBufferPaused() && drawable(w->ViewportFrameBuffer())) {
            *at = w->ScreenPosition();
            return w->ViewportFrameBuffer();
        }
    }
    return nullptr;
}

void palCDC::ChangeConnectImage(palCImage* image)
{
    if (image != nullptr) {
        image->AddRef();
    }
    palCImage* old = image_;
    image_ = image;
    if (old != nullptr) {
        old->Release();
    }
}

tq_tagRECT palCDC::ImageBounds() const
{
    tq_tagSIZE size{};
    if (image_ == nullptr || image_->GetSize(&size) != kOk) {
        return kNothing;
    }
    return {0, 0, size.cx - 1, size.cy - 1};
}

void palCDC::BaseSetZoom()
{
    const int32_t zoom = shell_ != nullptr ? shell_->Zoom() : -1;
    scale_ = zoom > 0 ? zoom : 100;
}

void palCDC::SetRevisionClip(unsigned char limitToSelf)
{
    const tq_tagPOINT at = window_->ScreenPosition();
    const tq_tagPOINT scrolled = window_->ViewportOrigin();
    // Wraps as the phone's arithmetic does: a window above the screen over a canvas scrolled
    // near its largest size has an origin past what an int holds.
    origin_ = {Sub(Sub(at.x, scrolled.x), targetAt_.x), Sub(Sub(at.y, scrolled.y), targetAt_.y)};
    tqRect whole(scrolled.x, scrolled.y, scrolled.x + window_->WindowRect().Width() - 1,
                 scrolled.y + window_->WindowRect().Height() - 1);
    if (limitToSelf != 0 && (window_->Style() & kStyleOwnerDrawBorder) == 0) {
        // The inside of the borders.
        const palCWindow::BorderWidths b = window_->GetBorderWidths();
        whole.DeflateRect(b.left, b.top, b.right, b.bottom);
    }
    SetClipRect(&whole, limitToSelf);
}

tq_tagRECT palCDC::ParentLimitClip() const
{
    // What the window may show: its visible rectangle (already within its ancestors'), and
    // while it paints, only its invalid area.
    tq_tagRECT allowed = window_->VisibleRect();
    if (!palgeometry::AllZero(window_->PendingInvalidRect())) {
        allowed = Cut(allowed, window_->PendingInvalidRect());
    }
    // In the target's coordinates.
    return OnTarget(allowed);
}

void palCDC::SetScaledClip(const tq_tagRECT& clip)
{
    clip_ = clip;
    tqRect scaled(clip);
    pal_ApplyZoom(scale_, &scaled);
    pl_IDC_SetClipRect(dc_, &scaled);
}

tqResult palCDC::SetClipRect(tq_tagRECT* rect, unsigned char)
{
    if (prepared_ == 0) {
        return kFailed;
    }
    if (rect == nullptr) {
        return kBadArgument;
    }
    tq_tagRECT clip = Moved(*rect, origin_);
    if (window_ != nullptr) {
        clip = Cut(ParentLimitClip(), clip);
    }
    SetScaledClip(image_ != nullptr ? Cut(ImageBounds(), clip) : clip);
    return kOk;
}

tqResult palCDC::ClearClipRect()
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (window_ != nullptr) {
        // No borders yet: the client area is the whole window.
        clip_ = OnTarget(window_->VisibleRect());
    }
    tqRect scaled(clip_);
    pal_ApplyZoom(scale_, &scaled);
    pl_IDC_ReleaseClipRect(dc_, &scaled);
    return kOk;
}

tqResult palCDC::GetClipRect(tq_tagRECT* out)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = InContent(clip_);
    return kOk;
}

tqResult palCDC::SetDrawScale(int32_t percent)
{
    if (percent <= 0) {
        return kBadArgument;
    }
    scale_ = percent;
    if (prepared_ != 0) {
        SetScaledClip(clip_);
    }
    return kOk;
}

tqResult palCDC::GetDrawScale(int32_t* out)
{
    if (out == nullptr) {
        return kFailed;
    }
    *out = scale_;
    return kOk;
}

tqResult palCDC::ReleaseDC()
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    clip_ = tqRect(kNothing);
    prepared_ = 0;
    window_ = nullptr;
    ChangeConnectImage(nullptr);
    const tqResult result = pl_IDC_ReleaseDC(dc_);
    dc_ = nullptr;
    return result;
}

bool palCDC::IsDimming() const
{
    if (window_ == nullptr || (window_->Style() & kStyleNeverDimmed) != 0) {
        return false;
    }
    const palCApplet* applet = palCWindow::GetTheApplet();
    return applet != nullptr && applet->IsDimmed();
}

bool palCDC::IsValidRect(const tq_tagRECT& rect) const
{
    if (rect.right < 0 || rect.bottom < 0) {
        return false;
    }
    if (window_ == nullptr) {
        return Meets(rect, InContent(ImageBounds()));
    }
    const tq_tagPOINT scrolled = window_->ViewportOrigin();
    const tq_tagRECT content{scrolled.x, scrolled.y, scrolled.x + window_->WindowRect().Width() - 1,
                             scrolled.y + window_->WindowRect().Height() - 1};
    return Meets(rect, content);
}

tqRect palCDC::InContent(const tq_tagRECT& onTarget) const
{
    return Moved(onTarget, {Sub(0, origin_.x), Sub(0, origin_.y)});
}

tqRect palCDC::OnTarget(const tq_tagRECT& onScreen) const
{
    return Moved(onScreen, {Sub(0, targetAt_.x), Sub(0, targetAt_.y)});
}

tq_tagPOINT palCDC::Mapped(tq_tagPOINT p) const
{
    tq_tagPOINT moved{Add(p.x, origin_.x), Add(p.y, origin_.y)};
    pal_ApplyZoom(scale_, &moved);
    return moved;
}

tqRect palCDC::Mapped(const tq_tagRECT& r) const
{
    tqRect moved = Moved(r, origin_);
    pal_ApplyZoom(scale_, &moved);
    return moved;
}

template <typename Draw>
tqResult palCDC::Output(const tq_tagRECT& area, Draw draw)
{
    if (!IsValidRect(area)) {
        return kFailed;
    }
    drawn_ = 1;
    return draw();
}

tqResult palCDC::SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old) { return SetPen(pen, old, nullptr); }

tqResult palCDC::SetPenEx(const PAL_DC_PEN* pen, PAL_DC_PEN* old, const PAL_DC_PEN_EXINFO* extra)
{
    return SetPen(pen, old, extra);
}

tqResult palCDC::SetPen(const PAL_DC_PEN* pen, PAL_DC_PEN* old, const PAL_DC_PEN_EXINFO* extra)
{
    if (prepared_ == 0) {
        return kFailed;
    }
    if (old != nullptr) {
        *old = {penColor_, static_cast<uint16_t>(penWidth_)};
    }
    if (pen == nullptr) {
        return kBadArgument;
    }
    penColor_ = pen->color;
    penWidth_ = static_cast<int16_t>(pen->width);
    PAL_DC_PEN scaled{pen->color, pen->width};
    pal_ApplyZoom(scale_, &scaled.width);
    pl_IDC_SetDimming(dc_, IsDimming() ? 1 : 0);
    return pl_IDC_SetPenEx(dc_, &scaled, extra) == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old) { return SetBrush(brush, old, nullptr); }

tqResult palCDC::SetBrushEx(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old, PAL_DC_BRUSH_EXINFO* extra)
{
    return SetBrush(brush, old, extra);
}

tqResult palCDC::SetBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old, PAL_DC_BRUSH_EXINFO* extra)
{
    if (prepared_ == 0) {
        return kFailed;
    }
    if (old != nullptr) {
        old->color = brushColor_;
    }
    if (brush == nullptr) {
        return kBadArgument;
    }
    brushColor_ = brush->color;
    pl_IDC_SetDimming(dc_, IsDimming() ? 1 : 0);
    return pl_IDC_SetBrushEx(dc_, brush, extra) == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::DrawLine(tq_tagPOINT* from, tq_tagPOINT* to)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (from == nullptr || to == nullptr) {
        return kBadArgument;
    }
    return Output(Spanned(*from, *to, penWidth_), [&] {
        tq_tagPOINT a = Mapped(*from);
        tq_tagPOINT b = Mapped(*to);
        return pl_IDC_DrawLine(dc_, &a, &b) == pl::kOk ? kOk : kFailed;
    });
}

tqResult palCDC::DrawPixel(tq_tagPOINT* point)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (point == nullptr) {
        return kBadArgument;
    }
    return Output(Spanned(*point, *point, 0), [&] {
        tq_tagPOINT p = Mapped(*point);
        return pl_IDC_DrawPixel(dc_, &p) == pl::kOk ? kOk : kFailed;
    });
}

tqResult palCDC::DrawShape(tq_tagRECT* rect, bool filled, tqResult (*draw)(PL_DC, tq_tagRECT*))
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (rect == nullptr) {
        return kBadArgument;
    }
    if (filled && brushColor_ == kNoBrush) {
        return kOk;
    }
    return Output(*rect, [&] {
        tqRect mapped = Mapped(*rect);
        return draw(dc_, &mapped) == pl::kOk ? kOk : kFailed;
    });
}

tqResult palCDC::DrawRect(tq_tagRECT* rect) { return DrawShape(rect, false, pl_IDC_DrawRect); }
tqResult palCDC::DrawFillRect(tq_tagRECT* rect) { return DrawShape(rect, true, pl_IDC_DrawFillRect); }
tqResult palCDC::DrawEllipse(tq_tagRECT* rect) { return DrawShape(rect, false, pl_IDC_DrawEllipse); }
tqResult palCDC::DrawFillEllipse(tq_tagRECT* rect) { return DrawShape(rect, true, pl_IDC_DrawFillEllipse); }

tqResult palCDC::MapPoints(const tq_tagPOINT* points, int count, tq_tagPOINT* into) const
{
    for (int k = 0; k < count; ++k) {
        into[k] = Mapped(points[k]);
    }
    return kOk;
}

tqResult palCDC::DrawPoints(tq_tagPOINT* points, int count, bool stackFirst, tqResult heapRefused,
                            tqResult (*draw)(PL_DC, tq_tagPOINT*, int))
{
    if (points == nullptr || !IsCountable(count)) {
        return kBadArgument;
    }
    return Output(Bounds(points, count), [&] {
        tq_tagPOINT onStack[kStackPoints];
        tq_tagPOINT* mapped = onStack;
        if (!stackFirst || count > kStackPoints) {
            mapped = static_cast<tq_tagPOINT*>(common_IHeapInl_Alloc(count * static_cast<int>(sizeof(tq_tagPOINT))));
            if (mapped == nullptr) {
                return heapRefused;
            }
        }
        MapPoints(points, count, mapped);
        const tqResult result = draw(dc_, mapped, count) == pl::kOk ? kOk : kFailed;
        if (mapped != onStack) {
            common_IHeapInl_Free(mapped);
        }
        return result;
    });
}

tqResult palCDC::DrawPolygon(tq_tagPOINT* points, int count)
{
    return prepared_ == 0 ? kFailed : DrawPoints(points, count, false, kFailed, pl_IDC_DrawPolygon);
}

tqResult palCDC::DrawFillPolygon(tq_tagPOINT* points, int count)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (points == nullptr || count <= 0) {
        return kBadArgument;
    }
    if (brushColor_ == kNoBrush) {
        return kOk;
    }
    return DrawPoints(points, count, true, kOk, pl_IDC_DrawFillPolygon);
}

tqResult palCDC::DrawSpline(tq_tagPOINT* points, int count)
{
    return prepared_ == 0 ? kFailed : DrawPoints(points, count, false, kOk, pl_IDC_DrawSpline);
}

tqResult palCDC::Update()
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (image_ != nullptr) {
        drawn_ = 0;  // an image shows what was drawn as it is drawn
        return kOk;
    }
    palCApplet* applet = palCWindow::GetTheApplet();
    if (shell_ == nullptr || applet == nullptr) {
        return kNoShell;
    }
    if (drawn_ != 0 && !applet->IsProcessingPaintEvent()) {
        drawn_ = 0;
        tqRect drawnArea(clip_);
        if (window_ != nullptr) {
            window_->RecoveryWindow(drawnArea);
        }
        applet->SetUpdateLCD(&drawnArea);
        const uint32_t paint[4] = {kPaint, 0, 0, 0};
        return shell_->PostEventToShell(nullptr, paint);
    }
    drawn_ = 0;
    // Inside a paint pass the applet copies the whole painted area out afterwards.
    return pl_IDC_Update(nullptr, dc_, &clip_) == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::UpdateEx()
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    tq_tagRECT whole = window_ != nullptr ? window_->VisibleRect() : clip_;
    return pl_IDC_Update(nullptr, nullptr, &whole) == pl::kOk ? kOk : kFailed;
}

namespace {

// One axis of a block copy, cut to both sides: a start left of either side moves both
// starts on together, so every pixel still lands where the caller placed it.
struct Span {
    int source;
    int destination;
    int length;
};

Span Clipped(int64_t source, int64_t destination, int64_t length, int sourceSide, int targetSide)
{
    const auto skip = [&](int64_t by) {
        source += by;
        destination += by;
        length -= by;
    };
    if (source < 0) {
        skip(-source);
    }
    if (destination < 0) {
        skip(-destination);
    }
    length = std::min({length, sourceSide - source, targetSide - destination});
    // Starts past either side leave no length; every value left fits an int.
    return length > 0 ? Span{static_cast<int>(source), static_cast<int>(destination), static_cast<int>(length)}
                      : Span{0, 0, 0};
}

}  // namespace

tqResult palCDC::UpdatePixelData(const uint16_t* pixels, tq_tagSIZE source, int sourceX, int sourceY, int width,
                                 int height, int destinationX, int destinationY, unsigned char update)
{
    if (pixels == nullptr || source.cx <= 0 || source.cy <= 0) {
        return kBadArgument;
    }
    void* screen = nullptr;
    uint32_t screenWidth = 0, screenHeight = 0, bytesPerLine = 0;
    if (pl_IFB_GetInfo(0, &screen) != pl::kOk || pl_IFB_GetInfo(1, &screenWidth) != pl::kOk ||
        pl_IFB_GetInfo(2, &screenHeight) != pl::kOk || screen == nullptr) {
        return kFailed;
    }
    // Rows may be padded past the screen's width.
    const uint32_t stride =
        pl_IFB_GetInfo(4, &bytesPerLine) == pl::kOk && bytesPerLine / 2 >= screenWidth ? bytesPerLine / 2 : screenWidth;
    const int screenW = static_cast<int>(std::min<uint32_t>(screenWidth, INT_MAX));
    const int screenH = static_cast<int>(std::min<uint32_t>(screenHeight, INT_MAX));
    const Span columns = Clipped(sourceX, destinationX, width, source.cx, screenW);
    const Span rows = Clipped(sourceY, destinationY, height, source.cy, screenH);
    if (columns.length <= 0 || rows.length <= 0) {
        return kBadArgument;
    }
    auto* target = static_cast<uint16_t*>(screen);
    const auto at = [](auto* base, size_t rowWidth, int x, int y) {
        return base + static_cast<size_t>(y) * rowWidth + static_cast<size_t>(x);
    };
    const auto sourceRow = static_cast<size_t>(source.cx);
    const auto length = static_cast<size_t>(columns.length);
    if (length == sourceRow && sourceRow == stride) {
        std::memcpy(at(target, stride, 0, rows.destination), at(pixels, sourceRow, 0, rows.source),
                    length * static_cast<size_t>(rows.length) * sizeof(uint16_t));
    } else {
        for (int y = 0; y < rows.length; ++y) {
            std::memcpy(at(target, stride, columns.destination, rows.destination + y),
                        at(pixels, sourceRow, columns.source, rows.source + y), length * sizeof(uint16_t));
        }
    }
    if (update != 0) {
        UpdatePlatformDC({0, 0, screenW - 1, screenH - 1});
    }
    return kOk;
}

tqResult palCDC::InitRect(tq_tagRECT* rect)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (rect == nullptr) {
        return kBadArgument;
    }
    tqRect mapped = Mapped(*rect);
    return pl_IDC_InitRect(dc_, &mapped) == pl::kOk ? kOk : kFailed;
}

void palCDC::DrawBorderSide(const PAL_DC_BORDER& side, const tqRect& area)
{
    constexpr int32_t kNone = 2, kDotted = 3, kDashed = 4;
    if (side.style == kNone) {
        return;
    }
    if (side.style != kDotted && side.style != kDashed) {
        if (side.width != 0) {
            const PAL_DC_BRUSH brush{side.color};
            SetBrush(&brush, nullptr);  // the brush stays the side's
            tq_tagRECT fill = area;
            DrawFillRect(&fill);
        }
        return;
    }
    const uint16_t width = static_cast<uint16_t>(side.width);
    PAL_DC_PEN_EXINFO pattern{1, 1, 0, 2, width, width, 0};
    int32_t offset = 0;
    if (side.style == kDashed) {
        pattern = {0,
                   0,
                   0,
                   1,
                   static_cast<uint16_t>(width == 1 ? 3 : 2 * width),
                   static_cast<uint16_t>(width == 1 ? 3 : width),
                   0};
        offset = side.width / 2;
    }
    PAL_DC_PEN saved{};
    const PAL_DC_PEN pen{side.color, width};
    SetPen(&pen, &saved, &pattern);
    if (area.right > area.left) {
        tq_tagPOINT a{area.left, area.top + offset};
        tq_tagPOINT b{area.right, area.top + offset};
        DrawLine(&a, &b);
    }
    if (area.bottom > area.top) {
        tq_tagPOINT a{area.left + offset, area.top};
        tq_tagPOINT b{area.left + offset, area.bottom};
        DrawLine(&a, &b);
    }
    SetPen(&saved, nullptr);
}

tqResult palCDC::DrawBorder(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right, PAL_DC_BORDER* bottom,
                            tq_tagRECT* rect, tq_tagRECT* inner)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (left == nullptr || rect == nullptr) {
        return kBadArgument;
    }
    if (!IsValidRect(*rect)) {
        return kFailed;
    }
    // Missing sides take the left's, a missing bottom the top's.
    top = top != nullptr ? top : left;
    right = right != nullptr ? right : left;
    bottom = bottom != nullptr ? bottom : top;
    const tq_tagRECT& r = *rect;
    DrawBorderSide(*left, tqRect(r.left, r.top, r.left + left->width - 1, r.bottom));
    DrawBorderSide(*top, tqRect(r.left, r.top, r.right, r.top + top->width - 1));
    DrawBorderSide(*right, tqRect(r.right - right->width + 1, r.top, r.right, r.bottom));
    DrawBorderSide(*bottom, tqRect(r.left, r.bottom - bottom->width + 1, r.right, r.bottom));
    if (inner != nullptr) {
        *inner = {r.left + left->width - 1, r.top + top->width - 1, r.right - right->width + 1,
                  r.bottom - bottom->width + 1};
    }
    return kOk;
}

tqResult palCDC::DrawFillTriangle(tq_tagPOINT* point, int, int rows, int direction)
{
    if (prepared_ == 0) {
        return kFailed;
    }
    if (point == nullptr || brushColor_ == kNoBrush || (direction != 1 && direction != 2)) {
        return kOk;
    }
    drawn_ = 1;
    const int apexX = point->x + rows;
    for (int i = 0; i < rows; ++i) {
        const int y = direction == 1 ? point->y + i : point->y + rows - i;
        tq_tagPOINT a = Mapped(tq_tagPOINT{apexX - i, y});
        tq_tagPOINT b = Mapped(tq_tagPOINT{apexX + i, y});
        pl_IDC_DrawLine(dc_, &a, &b);
    }
    return kOk;
}

tqResult palCDC::Unmapped(tqResult (*read)(PL_DC, tq_tagRECT*), tq_tagRECT* out) const
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (out == nullptr) {
        return kBadArgument;
    }
    tqRect bound;
    const tqResult result = read(dc_, &bound);
    pal_ApplyZoom(scale_, &bound, true);
    *out = InContent(bound);
    return result == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::GetLastOutputBoundary(tq_tagRECT* out) { return Unmapped(pl_IDC_GetLastOutputBoundary, out); }
tqResult palCDC::GetLastFillBoundary(tq_tagRECT* out) { return Unmapped(pl_IDC_GetLastFillBoundary, out); }

tqResult palCDC::GetDPI(int* out)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    return out == nullptr ? kBadArgument : pl_IDC_GetDPI(dc_, out);
}

tqResult palCDC::UnitConvToPixel(EPAL_DC_UnitType unit, float value, int* out)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    return out == nullptr ? kBadArgument : pl_IDC_UnitConvToPixel(dc_, unit, out, value);
}

tqResult palCDC::GetPixel(int x, int y, uint32_t* out)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (out == nullptr) {
        return kBadArgument;
    }
    const tq_tagPOINT at = Mapped(tq_tagPOINT{x, y});
    return pl_IDC_GetPixel(dc_, static_cast<short>(at.x), static_cast<short>(at.y), out) == pl::kOk ? kOk : kFailed;
}

tqResult palCDC::DrawPath(tq_tagPATH* path, uint8_t fill, EPAL_COORDINATE_TYPE type, void** cache, int* size)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (path == nullptr) {
        return kBadArgument;
    }
    if (type != kCoordinateContent) {
        return pl_IDC_DrawPathEx(dc_, path, fill, cache, size) == pl::kOk ? kOk : kFailed;
    }
    constexpr uint32_t kEnd = 4;
    int count = 1;
    while (path[count - 1].code != kEnd) {
        ++count;
    }
    auto* copy = static_cast<tq_tagPATH*>(common_IHeapInl_Alloc(count * static_cast<int>(sizeof(tq_tagPATH))));
    if (copy == nullptr) {
        return kFailed;
    }
    for (int k = 0; k < count; ++k) {
        copy[k] = path[k];
        copy[k].x += static_cast<p2eFixed>(origin_.x) * 65536;
        copy[k].y += static_cast<p2eFixed>(origin_.y) * 65536;
        if (IsZoomed()) {
            copy[k].x = copy[k].x * scale_ * 65536 / 6553600;
            copy[k].y = copy[k].y * scale_ * 65536 / 6553600;
        }
    }
    drawn_ = 1;
    const tqResult result = pl_IDC_DrawPathEx(dc_, copy, fill, cache, size) == pl::kOk ? kOk : kFailed;
    common_IHeapInl_Free(copy);
    return result;
}

tqResult palCDC::SetLetterSpace(int space)
{
    pl_IDC_SetLetterSpace(dc_, space);
    letterSpace_ = space;
    return kOk;
}

tqResult palCDC::SetWordSpace(int space)
{
    pl_IDC_SetWordSpace(dc_, space);
    wordSpace_ = space;
    return kOk;
}

tqResult palCDC::CreatePathCache(void*** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = static_cast<void**>(common_IHeapInl_Alloc(static_cast<int>(sizeof(void*))));
    if (*out == nullptr) {
        return kFailed;
    }
    **out = nullptr;
    return kCounted;
}

tqResult palCDC::ReleasePathCache(void* cache) { return pl_IDC_ReleasePathCache(dc_, cache); }

tqResult palCDC::RenderPathCache(void* cache, tq_tagRECT* rect)
{
    if (prepared_ == 0) {
        return kNotPrepared;
    }
    if (rect != nullptr) {
        *rect = Mapped(*rect);
    }
    drawn_ = 1;
    return pl_IDC_RenderPathCache(dc_, cache, rect);
}

tqResult palCDC::SaveBackground(tq_tagRECT* rect, void* buffer)
{
    if (rect == nullptr || buffer == nullptr) {
        return kBadArgument;
    }
    return pl_IDC_SaveBG(dc_, *rect, buffer);
}

tqResult palCDC::ISetOutLineFontBrush(const PAL_DC_BRUSH* brush, PAL_DC_BRUSH* old)
{
    if (old != nullptr) {
        old->color = outlineBrush_;
    }
    if (brush == nullptr) {
        return kBadArgument;
    }
    outlineBrush_ = brush->color;
    PAL_DC_BRUSH copy = *brush;
    return pl_IDC_SetOutLineFontBrush(dc_, &copy);
}

tqResult palCDC::GetGraphics(void** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = dc_;
    return kOk;
}

tqResult palCDC::ISetXORMode(uint32_t* color)
{
    xorColor_ = color;
    return pl_IDC_SetXORMode(dc_, color);
}

tqResult palCDC::ISetPaintMode()
{
    xorColor_ = nullptr;
    return pl_IDC_SetPaintMode(dc_);
}

tqResult palCDC::ShiftScreen(tq_tagPOINT* from, tq_tagPOINT* to)
{
    if (prepared_ == 0 || window_ != nullptr || image_ == nullptr || from == nullptr || to == nullptr) {
        return kFailed;
    }
    return image_->ShiftImage(*from, *to);
}

tqResult palCDC::SetDIBits(palCImage* image, int kind, const uint8_t* data, int size, const tq_tagRECT* rect)
{
    return image != nullptr ? image->SetDIBits(kind, data, size, rect) : kBadArgument;
}

tqResult palCDC::FillDIBits(palCImage* image, int width, int height, uint32_t color)
{
    return image != nullptr ? image->FillDIBits(width, height, color) : kBadArgument;
}

template <typename Copy>
tqResult palCDC::Blit(palCImage* image, tq_tagPOINT* at, const tq_tagSIZE* size, const tq_tagSIZE* shown, Copy copy)
{
    if (image == nullptr || at == nullptr || size == nullptr) {
        return kBadArgument;
    }
    if (prepared_ == 0 || !IsValidRect(tqRect(*at, *size)) || palgeometry::HoldsNoPixel(tqRect(*at, *size))) {
        return kFailed;
    }
    // The image answers for itself when it has no picture: its copy reports that.
    image->ISetDimming(IsDimming() ? 1 : 0);
    if (xorColor_ != nullptr) {
        image->SetXORMode(xorColor_);
    } else {
        image->SetPaintMode();
    }
    drawn_ = 1;
    // The porting layer copies from the source point to the clip's edge: the clip is cut to
    // what shows of the destination for the copy.
    const tqRect kept = clip_;
    const tq_tagPOINT onTarget = Mapped(*at);
    if (shown != nullptr) {
        // Scaled by its far edge, not its last pixel: a picture at 200 keeps its last column.
        const tq_tagPOINT end = Mapped(tq_tagPOINT{Add(at->x, shown->cx), Add(at->y, shown->cy)});
        tqRect scaledKept(kept);
        pal_ApplyZoom(scale_, &scaledKept);
        tqRect cut(Cut(scaledKept, tqRect(onTarget.x, onTarget.y, end.x - 1, end.y - 1)));
        pl_IDC_SetClipRect(dc_, &cut);
    }
    // A window's picture learns where it lies on the screen (a frame buffer's target stands
    // at the buffer's window); an image context's copy is no window's.
    const tq_tagPOINT onScreen{Add(onTarget.x, targetAt_.x), Add(onTarget.y, targetAt_.y)};
    const tqResult copied = copy(onTarget, window_ != nullptr ? &onScreen : nullptr);
    SetScaledClip(kept);
    return copied;
}

namespace {

// `size` at the draw scale; false when nothing of it is left.
bool Zoomed(int32_t scale, tq_tagSIZE* size)
{
    pal_ApplyZoom(scale, size);
    return size->cx > 0 && size->cy > 0;
}

}  // namespace

tqResult palCDC::BitBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, int sourceX, int sourceY)
{
    return Blit(image, at, size, size, [&](const tq_tagPOINT& to, const tq_tagPOINT* onScreen) {
        if (!IsZoomed()) {
            return image->BitBlt(dc_, to, *size, sourceX, sourceY, onScreen);
        }
        // Scaled content scales its pictures: the part from the source point on, stretched,
        // repeated as far as the copy reaches as it is at 100.
        tq_tagSIZE natural{};
        const tqResult sized = image->GetSize(&natural);
        if (sized != kOk) {
            return sized;
        }
        const tq_tagPOINT source{sourceX, sourceY};
        const tq_tagSIZE part{natural.cx - sourceX, natural.cy - sourceY};
        if (part.cx <= 0 || part.cy <= 0) {
            return kOk;
        }
        const auto repeats = [](int32_t reach, int32_t side) { return reach > side ? (reach + side - 1) / side : 1; };
        tq_tagSIZE tiles{repeats(size->cx, part.cx), repeats(size->cy, part.cy)};
        tq_tagSIZE stretched = part;
        tq_tagSIZE reach = *size;
        if (!Zoomed(scale_, &stretched) || !Zoomed(scale_, &reach)) {
            return kOk;
        }
        const bool once = tiles.cx == 1 && tiles.cy == 1;
        return image->StretchBlt(dc_, to, stretched, &source, &part, once ? nullptr : &tiles, onScreen);
    });
}

tqResult palCDC::StretchBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, tq_tagSIZE* visible,
                            tq_tagPOINT* source, tq_tagSIZE* part, tq_tagSIZE* tiles)
{
    return Blit(image, at, size, visible, [&](const tq_tagPOINT& to, const tq_tagPOINT* onScreen) {
        tq_tagSIZE stretched = *size;
        if (IsZoomed() && !Zoomed(scale_, &stretched)) {
            return kOk;
        }
        return image->StretchBlt(dc_, to, stretched, source, part, tiles, onScreen);
    });
}

tqResult palCDC::RotateBlt(palCImage* image, tq_tagPOINT* at, tq_tagSIZE* size, float angle, tq_tagSIZE* visible,
                           tq_tagPOINT* source, tq_tagSIZE* part)
{
    // Only the turned picture's bounds show, within what the caller shows of it.
    tq_tagSIZE natural{};
    tq_tagSIZE turned{0, 0};
    if (image != nullptr && image->GetSize(&natural) == kOk) {
        image->GetSizeWithRotate(angle, natural.cx, natural.cy, &turned.cx, &turned.cy);
    }
    if (visible != nullptr) {
        turned = {std::min(turned.cx, visible->cx), std::min(turned.cy, visible->cy)};
    }
    return Blit(image, at, size, &turned, [&](const tq_tagPOINT& to, const tq_tagPOINT* onScreen) {
        tq_tagSIZE reach = *size;
        if (IsZoomed() && !Zoomed(scale_, &reach)) {
            return kOk;
        }
        return image->RotateBlt(dc_, to, natural, angle, source, part, onScreen);
    });
}

void palCDC::UpdatePlatformDC(const tq_tagRECT& rect)
{
    tq_tagRECT area = rect;
    pl_IDC_Update(nullptr, nullptr, &area);
}

bool palCDC::GetUnicodeSize(palCFont* font, uint16_t character, tq_tagSIZE* size) const
{
    // Every font of this layer is a Unicode font: no conversion to a character set first.
    if (font == nullptr || font->GetHFont() == nullptr || size == nullptr) {
        return false;
    }
    *size = {};
    return pl_IDC_MeasureUnicodeText(dc_, font->GetHFont(), &character, 1, 0, size) == pl::kOk;
}
