// A window's canvas and its four borders: the borders take their widths from the canvas and
// are drawn around the window after it paints.
#include <cstring>

#include "pal/palCWindow.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

enum Side { kLeft, kTop, kRight, kBottom };

bool Same(const PAL_DC_BORDER& a, const PAL_DC_BORDER& b)
{
    return a.color == b.color && a.width == b.width && a.style == b.style;
}

PAL_DC_BORDER WithoutWidth(const PAL_DC_BORDER& side) { return {side.color, 0, side.style}; }

}  // namespace

palCWindow::BorderWidths palCWindow::GetBorderWidths() const
{
    if (!hasBorders_) {
        return {};
    }
    return {borders_[kLeft].width, borders_[kTop].width, borders_[kRight].width, borders_[kBottom].width};
}

void palCWindow::StoreBorders(const PAL_DC_BORDER (&sides)[4])
{
    const BorderWidths before = GetBorderWidths();
    std::memcpy(borders_, sides, sizeof borders_);
    hasBorders_ = true;
    if ((style_ & kStyleOwnerDrawBorder) != 0) {
        return;
    }
    // The canvas gives up what the borders take, once: borders set again with the same widths
    // take nothing more.
    const BorderWidths after = GetBorderWidths();
    canvas_.cx -= (after.left + after.right) - (before.left + before.right);
    canvas_.cy -= (after.top + after.bottom) - (before.top + before.bottom);
}

tqResult palCWindow::SetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                                      PAL_DC_BORDER* bottom)
{
    if (left == nullptr) {
        return kBadArgument;
    }
    PAL_DC_BORDER sides[4];
    sides[kLeft] = *left;
    sides[kTop] = top != nullptr ? *top : WithoutWidth(*left);
    sides[kRight] = right != nullptr ? *right : WithoutWidth(*left);
    sides[kBottom] = bottom != nullptr ? *bottom : WithoutWidth(sides[kTop]);
    bool changed = !hasBorders_ || top == nullptr || right == nullptr;
    for (int k = 0; k < 4 && !changed; ++k) {
        changed = !Same(sides[k], borders_[k]);
    }
    StoreBorders(sides);
    if (changed) {
        BorderStyleChanged();
    }
    return kOk;
}

tqResult palCWindow::SetBorderStyle(PAL_DC_BORDER* border)
{
    if (border == nullptr) {
        return kBadArgument;
    }
    const PAL_DC_BORDER sides[4] = {*border, *border, *border, *border};
    StoreBorders(sides);
    BorderStyleChanged();
    return kOk;
}

void palCWindow::BorderStyleChanged()
{
    // No scroll bars to move yet: the window repaints with its new borders.
    InvalidateRect(nullptr, 1);
    UpdateWindow();
}

tqResult palCWindow::GetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                                      PAL_DC_BORDER* bottom)
{
    if (!hasBorders_) {
        return kOk;
    }
    PAL_DC_BORDER* out[4] = {left, top, right, bottom};
    for (int k = 0; k < 4; ++k) {
        if (out[k] != nullptr) {
            *out[k] = borders_[k];
        }
    }
    return kOk;
}

tqResult palCWindow::GetBorderWidth(int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = GetBorderWidths().left;
    return kOk;
}

tqResult palCWindow::GetBorderHeight(int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = GetBorderWidths().top;
    return kOk;
}

tqResult palCWindow::SetCanvasSize(int width, int height)
{
    if (width == canvas_.cx && height == canvas_.cy) {
        return kOk;
    }
    canvas_ = {width, height};
    // No scroll bars yet: only the viewport is kept within the new canvas.
    MediateViewport(1);
    return kOk;
}

tqResult palCWindow::MediateViewport(unsigned char)
{
    const auto within = [](int origin, int window, int canvas) {
        if (origin <= 0) {
            return 0;
        }
        return origin + window > canvas ? canvas - window : origin;
    };
    const int x = within(viewport_.x, rect_.Width(), canvas_.cx);
    const int y = within(viewport_.y, rect_.Height(), canvas_.cy);
    if (x != viewport_.x || y != viewport_.y) {
        return SetViewPort(x, y);
    }
    return kOk;
}
