#include "ui/dvUnit.h"

#include <algorithm>

namespace {

constexpr uint32_t kUnset = dvUnit::kUnset;

int32_t Set(uint32_t value) { return value == kUnset ? 0 : static_cast<int32_t>(value); }

uint16_t ClampedLength(int32_t length) { return static_cast<uint16_t>(std::clamp<int32_t>(length, 0, 0xfffe)); }

}  // namespace

void dvUnit::SetMargin(long left, long top, long right, long bottom)
{
    horizontal_.marginStart = static_cast<uint32_t>(left);
    horizontal_.marginEnd = static_cast<uint32_t>(right);
    vertical_.marginStart = static_cast<uint32_t>(top);
    vertical_.marginEnd = static_cast<uint32_t>(bottom);
}

void dvUnit::GetMargin(dvRect& out) const
{
    out.left = static_cast<int32_t>(horizontal_.marginStart);
    out.top = static_cast<int32_t>(vertical_.marginStart);
    out.right = static_cast<int32_t>(horizontal_.marginEnd);
    out.bottom = static_cast<int32_t>(vertical_.marginEnd);
}

void dvUnit::SetPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    horizontal_.paddingStart = left;
    horizontal_.paddingEnd = right;
    vertical_.paddingStart = top;
    vertical_.paddingEnd = bottom;
}

void dvUnit::GetPadding(dvRect& out) const
{
    out = dvRect(horizontal_.paddingStart, vertical_.paddingStart, horizontal_.paddingEnd, vertical_.paddingEnd);
}

void dvUnit::SetWidth(uint16_t width) { horizontal_.setting = horizontal_.current = width; }
void dvUnit::SetHeight(uint16_t height) { vertical_.setting = vertical_.current = height; }

void dvUnit::SetPosition(int x, int y)
{
    horizontal_.position = x;
    vertical_.position = y;
}

void dvUnit::SetAlign(uint16_t horizontal, uint16_t vertical)
{
    horizontal_.align = horizontal;
    vertical_.align = vertical;
}

void dvUnit::GetRect(dvRect& out) const
{
    out.left = horizontal_.position;
    out.top = vertical_.position;
    out.SetWidth(horizontal_.current);
    out.SetHeight(vertical_.current);
}

void dvUnit::UpdateAxisSize(Axis& a, int32_t parentLength)
{
    if (a.marginStart != kUnset && a.marginEnd != kUnset) {
        a.current = ClampedLength(parentLength - Set(a.marginStart) - Set(a.marginEnd));
    }
    if (a.setting == kUnset) {
        const int32_t inside = std::max(0, parentLength - Set(a.marginStart) - Set(a.marginEnd));
        a.current = ClampedLength(inside - Set(a.paddingStart) - Set(a.paddingEnd));
    }
}

void dvUnit::UpdateSize(const dvRect& parent)
{
    UpdateAxisSize(horizontal_, parent.Width());
    UpdateAxisSize(vertical_, parent.Height());
}

void dvUnit::UpdateAxisPosition(Axis& a, int32_t parentStart, int32_t parentEnd)
{
    const int32_t parentLength = parentEnd - parentStart + 1;
    const bool computed = a.current != kUnset;
    int32_t& at = a.position;
    if (a.marginStart != kUnset) {
        at = Set(a.marginStart);
    } else if (a.marginEnd == kUnset) {
        at = 0;
    } else if (computed) {
        at = parentLength - a.current - Set(a.marginEnd);
    }
    at += parentStart;
    if (a.paddingStart != kUnset) {
        at += a.paddingStart;
    } else if (a.paddingEnd != kUnset && computed) {
        at += parentLength - a.current - a.paddingEnd;
    }
    const int32_t innerStart = parentStart + Set(a.marginStart) + Set(a.paddingStart);
    const int32_t innerEnd = parentEnd - Set(a.marginEnd) - Set(a.paddingEnd);
    if (computed && a.align == 1) {
        at = innerStart + (innerEnd - innerStart + 1 - a.current) / 2;
    } else if (computed && a.align == 2) {
        at = innerEnd - a.current + 1;
    }
}

void dvUnit::UpdatePosition(const dvRect& parent)
{
    UpdateAxisPosition(horizontal_, parent.left, parent.right);
    UpdateAxisPosition(vertical_, parent.top, parent.bottom);
}
