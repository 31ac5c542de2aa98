// A window's viewport frame buffer: the buffer held (or shared with another window), the
// area painted into it since the last copy, and the copy to the screen.
#include <algorithm>

#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCScrollBar.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

constexpr tqResult kNone = 0x80000000u;

}  // namespace

tqResult palCWindow::ISetViewportFB(void* buffer)
{
    if (viewportFB_ == nullptr && buffer == nullptr) {
        return kOk;
    }
    palref::ReleaseInto(viewportFB_);
    SetState(kShared, false);
    if (buffer != nullptr) {
        void* found = nullptr;
        if (static_cast<common_IUnknown*>(buffer)->QueryInterface(palCMemFrameBuffer::kInterfaceId, &found) ==
                0x40360100u &&
            found != nullptr) {
            viewportFB_ = static_cast<palCMemFrameBuffer*>(found);  // the query's reference
        }
    }
    return kOk;
}

tqResult palCWindow::ShareViewportFrameBuffer(efIWindow* window)
{
    palCWindow* other = FromInterface(window);
    if (other == nullptr || other->viewportFB_ == nullptr) {
        return kBadArgument;
    }
    other->viewportFB_->AddRef();
    palref::ReleaseInto(viewportFB_);
    viewportFB_ = other->viewportFB_;
    SetState(kShared, true);
    return kOk;
}

tqResult palCWindow::GetViewPortFB(void** out)
{
    if (out == nullptr || viewportFB_ == nullptr) {
        return kNone;
    }
    viewportFB_->AddRef();
    *out = viewportFB_;
    return kCounted;
}

tqResult palCWindow::EnableViewportFrameBuffer(unsigned char) { return kOk; }

tqResult palCWindow::PauseViewportFrameBuffer(unsigned char paused)
{
    SetState(kPaused, paused != 0);
    return kOk;
}

tqResult palCWindow::IsPausedViewportFrameBuffer(unsigned char* out)
{
    if (out == nullptr) {
        return kFailed;
    }
    *out = IsViewportFrameBufferPaused() ? 1 : 0;
    return kOk;
}

tqResult palCWindow::AddViewportFlushArea(tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return kFailed;
    }
    FlushRect& f = flush_;
    const int32_t x = f.width != 0 ? std::min(std::max(rect->left, 0), f.x) : std::max(rect->left, 0);
    const int32_t y = f.height != 0 ? std::min(std::max(rect->top, 0), f.y) : std::max(rect->top, 0);
    const int32_t right = f.width != 0 ? std::max(f.x + f.width - 1, rect->right) : rect->right;
    const int32_t bottom = f.height != 0 ? std::max(f.y + f.height - 1, rect->bottom) : rect->bottom;
    f = {x, y, std::max(right - x + 1, 0), std::max(bottom - y + 1, 0)};
    return kOk;
}

tqResult palCWindow::RemoveViewportFlushArea(tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return kFailed;
    }
    FlushRect& f = flush_;
    const int32_t x = f.width != 0 ? std::max(std::max(rect->left, 0), f.x) : std::max(rect->left, 0);
    const int32_t y = f.height != 0 ? std::max(std::max(rect->top, 0), f.y) : std::max(rect->top, 0);
    const int32_t right = std::min(f.x + f.width - 1, rect->right);
    const int32_t bottom = std::min(f.y + f.height - 1, rect->bottom);
    f = {x, y, std::max(right - x + 1, 0), std::max(bottom - y + 1, 0)};
    return kOk;
}

tqResult palCWindow::SetViewportFBDrawArea(const tq_tagPOINT* at, const tq_tagSIZE* size)
{
    if (at == nullptr || size == nullptr) {
        return kFailed;
    }
    tq_tagRECT area{at->x, at->y, at->x + size->cx - 1, at->y + size->cy - 1};
    return AddViewportFlushArea(&area);
}

void palCWindow::SaveViewportFB()
{
    if (viewportFB_ != nullptr && savedViewportFB_ == nullptr) {
        savedViewportFB_ = viewportFB_;
        viewportFB_ = nullptr;
    }
}

void palCWindow::ReloadViewportFB()
{
    if (savedViewportFB_ != nullptr) {
        palref::ReleaseInto(viewportFB_);
        viewportFB_ = savedViewportFB_;
        savedViewportFB_ = nullptr;
    }
}

palCWindow* palCWindow::GetViewportFBWindow()
{
    for (palCWindow* w = this; w != nullptr; w = w->parent_) {
        if (w->viewportFB_ != nullptr) {
            return w;
        }
    }
    return nullptr;
}

void palCWindow::SetFBDirtyState()
{
    if (palCWindow* owner = GetViewportFBWindow()) {
        owner->fbDirty_ = 1;
    }
}

tqResult palCWindow::FlushViewportFBImage(tq_tagRECT& total)
{
    if (paintDC_ != nullptr) {
        paintDC_->Update();
        paintDC_->ReleaseDC();
        paintDC_->Release();
        paintDC_ = nullptr;
    }
    if (viewportFB_ == nullptr || flush_.width <= 0 || flush_.height <= 0 || IsViewportFrameBufferPaused()) {
        return kFailed;
    }
    auto* screen = palCDC::FromPool();
    if (screen == nullptr) {
        return kFailed;  // the flush area stays for the next copy
    }
    screen->AddRef();
    // Mode 1: straight to the screen, not into the buffer being copied.
    screen->PrepareDC(this, 1, 0);
    tq_tagPOINT to{viewport_.x + flush_.x, viewport_.y + flush_.y};
    tq_tagSIZE size{flush_.width, flush_.height};
    const tqResult copied = screen->BitBlt(viewportFB_->Image(), &to, &size, flush_.x, flush_.y);
    // Not updated on its own: that would repaint the window over what was just copied. The
    // painter has the applet copy `total` out with the rest of its pass.
    screen->ReleaseDC();
    screen->Release();
    flush_ = {};
    fbDirty_ = 0;
    tqRect grown(total);
    palgeometry::Accumulate(grown, visible_);
    total = grown;
    return copied;
}

tqRect palCWindow::ClientAreaInCanvas() const
{
    return tqRect(viewport_.x, viewport_.y, viewport_.x + rect_.Width() - 1, viewport_.y + rect_.Height() - 1);
}

void palCWindow::SetViewPort2ViewPortFBProcess(const tqRect& old, const tqRect& now)
{
    palCDC* memory = viewportFB_->GetMemDC();
    const bool shared = (state_ & kShared) != 0;
    const int dx = now.left - old.left, dy = now.top - old.top;
    if (!shared && memory != nullptr && (dx != 0) != (dy != 0)) {
        // What stays in view moves within the buffer; a pending area moves with it.
        tq_tagPOINT from{dx > 0 ? dx : 0, dy > 0 ? dy : 0};
        tq_tagPOINT to{dx < 0 ? -dx : 0, dy < 0 ? -dy : 0};
        memory->ShiftScreen(&from, &to);
        if (!palgeometry::AllZero(invalid_)) {
            invalid_.OffsetRect(-dx, -dy);
        }
        // The bars and the corner stay where they are: the shift moved their pixels too.
        for (palCWindow* inner : {static_cast<palCWindow*>(vBar_), static_cast<palCWindow*>(hBar_), corner_}) {
            if (inner != nullptr) {
                inner->InvalidateRect(nullptr, 0);
            }
        }
    }
    // The borders were shifted with the content: the strips reach past them, and the bands
    // they cover on the far side are painted again too.
    const BorderWidths b = GetBorderWidths();
    if (dy != 0) {
        tqRect strip = dy < 0 ? tqRect(now.left, now.top - 1, now.right, old.top + 1 + b.top)
                              : tqRect(now.left, old.bottom - 1 - b.bottom, now.right, now.bottom + 1);
        InvalidateRect(&strip, 0);
        if (b.top != 0 || b.bottom != 0) {
            tqRect band = dy < 0 ? tqRect(now.left, now.bottom - b.bottom - 1, now.right, now.bottom)
                                 : tqRect(now.left, now.top, now.right, now.top + b.top + 1);
            InvalidateRect(&band, 0);
        }
    }
    if (dx != 0) {
        tqRect strip = dx < 0 ? tqRect(now.left - 1, now.top, old.left + 1 + b.left, now.bottom)
                              : tqRect(old.right - 1 - b.right, now.top, now.right + 1, now.bottom);
        InvalidateRect(&strip, 0);
        if (b.left != 0 || b.right != 0) {
            tqRect band = dx < 0 ? tqRect(now.right - b.right - 1, now.top, now.right, now.bottom)
                                 : tqRect(now.left, now.top, now.left + b.left + 1, now.bottom);
            InvalidateRect(&band, 0);
        }
    }
    // The whole area goes out with the strip's paint: the moved pixels need the screen too.
    if (!shared) {
        tq_tagRECT whole{0, 0, rect_.Width() - 1, rect_.Height() - 1};
        AddViewportFlushArea(&whole);
    }
    UpdateInnerWindow();
    UpdateWindow();
    if (memory != nullptr) {
        memory->Release();
    }
}
