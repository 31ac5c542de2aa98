#include "pal/palCMemFrameBuffer.h"

#include <algorithm>

#include "common/component_heap.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "pal/palCWindow.h"
#include "pal/ref_counted.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

constexpr tqResult kNoSize = 0x80000000u;
constexpr tqResult kNotSized = 0x80320100u;

// A window's canvas, or the window itself while it has none of its own.
tq_tagSIZE CanvasOf(palCWindow* window)
{
    int width = 0, height = 0;
    window->GetCanvasSize(&width, &height);
    if (width <= 0 || height <= 0) {
        width = window->WindowRect().Width();
        height = window->WindowRect().Height();
    }
    return {width, height};
}

}  // namespace

palCMemFrameBuffer::palCMemFrameBuffer() : dc_(palCDC::FromPool()), image_(new palCImage)
{
    // Either may be refused by the heap: the buffer then creates nothing (Create fails).
    if (dc_ != nullptr) {
        dc_->AddRef();
    }
    if (image_ != nullptr) {
        image_->AddRef();
    }
}

palCMemFrameBuffer::~palCMemFrameBuffer() { InitFrameBuffer(); }

void palCMemFrameBuffer::InitFrameBuffer()
{
    if (dc_ != nullptr) {
        dc_->ReleaseDC();
        dc_->Release();
        dc_ = nullptr;
    }
    common_IHeapInl_Free(size_);
    size_ = nullptr;
    zoom_ = 100;
    if (image_ != nullptr) {
        image_->Release();
        image_ = nullptr;
    }
    origin_ = {0, 0};
}

tqResult palCMemFrameBuffer::AddRef() { return palref::AddRef(refs_); }

tqResult palCMemFrameBuffer::Release() { return palref::Release(this, refs_); }

tqResult palCMemFrameBuffer::QueryInterface(ECLSID id, void** out)
{
    return palref::Query(this, id, {kClassId, kInterfaceId}, out);
}

tqResult palCMemFrameBuffer::Create(const tq_tagSIZE* size)
{
    if (size == nullptr || (size->cx == 0 && size->cy == 0) || size->cx < 0 || size->cy < 0) {
        return kBadArgument;
    }
    auto* record = static_cast<tq_tagSIZE*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(tq_tagSIZE))));
    if (record == nullptr) {
        return kFailed;
    }
    *record = *size;
    common_IHeapInl_Free(size_);
    size_ = record;
    const tqResult made = CreateMemBuffer(size_->cx, size_->cy);
    if ((made & 0x80000000u) != 0) {
        // No image of that size: nothing may be painted as if there were one.
        common_IHeapInl_Free(size_);
        size_ = nullptr;
    }
    return made;
}

tqResult palCMemFrameBuffer::CreateMemBuffer(int width, int height)
{
    if (size_ == nullptr) {
        return kNotSized;
    }
    if (dc_ == nullptr || image_ == nullptr) {
        return kFailed;
    }
    tq_tagRECT whole{0, 0, width - 1, height - 1};
    const tqResult made = dc_->SetDIBits(image_, palCImage::kEmptyKind, nullptr, 0, &whole);
    if ((made & 0x80000000u) != 0) {
        return made;
    }
    dc_->PrepareImgDC(image_);
    dc_->SetClipRect(&whole);
    return kCounted;
}

tqResult palCMemFrameBuffer::SetZoomScale(int32_t percent)
{
    zoom_ = percent;
    return kCounted;
}

tqResult palCMemFrameBuffer::GetImageHandle(palCImage** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = image_;
    if (image_ != nullptr) {
        image_->AddRef();
    }
    return kCounted;
}

tqResult palCMemFrameBuffer::FillMemFB(const tq_tagSIZE* size, uint32_t color)
{
    if (size == nullptr || dc_ == nullptr) {
        return kNoSize;
    }
    dc_->FillDIBits(image_, size->cx, size->cy, color);
    return kCounted;
}

tqResult palCMemFrameBuffer::IGetSize(tq_tagSIZE* out) const
{
    if (out == nullptr || size_ == nullptr) {
        return kNoSize;
    }
    *out = *size_;
    return kCounted;
}

palCDC* palCMemFrameBuffer::GetMemDC() const
{
    if (dc_ != nullptr) {
        dc_->AddRef();
    }
    return dc_;
}

tqResult palCMemFrameBuffer::ConstructArea(efIWindow* window, const tq_tagRECT* rect)
{
    void* found = nullptr;
    if (window == nullptr || window->QueryInterface(kWindowInterfaceId, &found) != kOk || found == nullptr) {
        return kBadArgument;
    }
    auto* target = static_cast<palCWindow*>(static_cast<efIWindow*>(found));
    const tqResult painted = PaintWindow2Image(target, rect);
    target->InvalidateRect(nullptr, 0);
    return painted;
}

tqResult palCMemFrameBuffer::PaintWindow2Image(palCWindow* window, const tq_tagRECT* rect)
{
    palCApplet* applet = palCWindow::GetTheApplet();
    if (window == nullptr || size_ == nullptr) {
        return window == nullptr ? kBadArgument : kNotSized;
    }
    if (image_ == nullptr || image_->GetHandle() == nullptr) {
        return kFailed;
    }
    if (applet == nullptr) {
        return kNoApplet;
    }
    const tq_tagSIZE canvas = CanvasOf(window);
    const int zoom = zoom_ > 0 ? zoom_ : 100;
    tq_tagPOINT origin{0, 0};
    int width = size_->cx * 100 / zoom, height = size_->cy * 100 / zoom;
    if (rect != nullptr) {
        origin = {rect->left, rect->top};
        width = rect->right - rect->left + 1;
        height = rect->bottom - rect->top + 1;
        // A side that would not fit the buffer once zoomed is not painted.
        width = static_cast<int64_t>(width) * zoom / 100 > size_->cx ? 0 : width;
        height = static_cast<int64_t>(height) * zoom / 100 > size_->cy ? 0 : height;
    }
    width = std::min(width, canvas.cx);
    height = std::min(height, canvas.cy);
    origin_ = origin;

    window->SetAttachment(this);
    const tq_tagPOINT scrolled = window->ViewportOrigin();
    tq_tagRECT placed{};
    window->GetWindowRect(kRectWindow, &placed);
    window->MoveWindow(0, 0, canvas.cx, canvas.cy, 0);
    window->SetViewPort(0, 0);
    palCShell* shell = palCShell::Instance();
    if (shell != nullptr) {
        shell->SetZoom(zoom);
    }
    tq_tagRECT whole{0, 0, canvas.cx - 1, canvas.cy - 1};
    window->InvalidateRect(&whole, 1);
    applet->PaintWindow2Image(window, width, height, rect != nullptr ? &origin : nullptr);
    if (shell != nullptr) {
        shell->SetZoom(-1);
    }
    window->SetAttachment(nullptr);
    window->MoveWindow(placed.left, placed.top, placed.right - placed.left + 1, placed.bottom - placed.top + 1, 1);
    window->SetViewPort(scrolled.x, scrolled.y);
    return kCounted;
}
