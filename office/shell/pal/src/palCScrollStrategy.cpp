#include "pal/palCScrollStrategy.h"

#include <algorithm>
#include <new>

#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCScrollBar.h"
#include "pal/palCScrollManager.h"

namespace {

constexpr tq_tagRECT kNoRect{0, 0, -1, -1};

}  // namespace

const char palCScrollExStrategy::kGlyph[kGlyphSize][kGlyphSize + 1] = {
    "00007770000", "00773337700", "07333233370", "07332123370", "73321112337", "73222222237",
    "73222222237", "07333333370", "07333333370", "00773337700", "00007770000",
};

palCScrollStrategy* palCScrollStrategy::ForKind(int32_t kind, palCScrollBar* bar)
{
    switch (kind) {
        case 0: return new (std::nothrow) palCNormalStrategy(bar);
        case 1: return new (std::nothrow) palCThinStrategy(bar);
        case 2: return new (std::nothrow) palCNormalExStrategy(bar);
        case 5: return new (std::nothrow) palCDynamicCircleExStrategy(bar);
        case 9: return new (std::nothrow) palCDoubleCircleExStrategy(bar);
        default: return nullptr;
    }
}

tq_tagRECT palCScrollStrategy::Span(int32_t a, int32_t b, int32_t c, int32_t d) const
{
    return bar_->IsVertical() ? tq_tagRECT{c, a, d, b} : tq_tagRECT{a, c, b, d};
}

tq_tagRECT palCScrollStrategy::GetUpButtonPltRect() const
{
    const tq_tagPOINT at = bar_->ScreenPosition();
    const int32_t w = bar_->WindowRect().Width(), h = bar_->WindowRect().Height();
    const auto b = static_cast<int32_t>(GetButtonSize());
    return bar_->IsVertical() ? tq_tagRECT{at.x, at.y, at.x + w, at.y + b - 1}
                              : tq_tagRECT{at.x, at.y, at.x + b - 1, at.y + h};
}

tq_tagRECT palCScrollStrategy::GetDownButtonPltRect() const
{
    const tq_tagPOINT at = bar_->ScreenPosition();
    const int32_t w = bar_->WindowRect().Width(), h = bar_->WindowRect().Height();
    const auto b = static_cast<int32_t>(GetButtonSize());
    return bar_->IsVertical() ? tq_tagRECT{at.x, at.y + h - b + 1, at.x + w, at.y + h}
                              : tq_tagRECT{at.x + w - b + 1, at.y, at.x + w, at.y + h};
}

tq_tagRECT palCScrollStrategy::GetHandlePltRect() const
{
    const tq_tagPOINT at = bar_->ScreenPosition();
    const int32_t w = bar_->WindowRect().Width(), h = bar_->WindowRect().Height();
    tq_tagRECT track{at.x, at.y, at.x + w, at.y + h};
    const tq_tagRECT up = GetUpButtonPltRect(), down = GetDownButtonPltRect();
    if (bar_->IsVertical()) {
        track.top = up.bottom >= up.top ? up.bottom + 1 : track.top;
        track.bottom = down.bottom >= down.top ? down.top - 1 : track.bottom;
    } else {
        track.left = up.right >= up.left ? up.right + 1 : track.left;
        track.right = down.right >= down.left ? down.left - 1 : track.right;
    }
    return track;
}

tq_tagRECT palCScrollStrategy::GetThumbPltRect() const
{
    if (bar_->ThumbLength() == 0) {
        return kNoRect;
    }
    tq_tagRECT thumb = GetHandlePltRect();
    const auto offset = static_cast<int32_t>(bar_->ThumbOffset());
    const int32_t length = bar_->ThumbLength();
    if (bar_->IsVertical()) {
        thumb.top += offset;
        thumb.bottom = thumb.top + length - 1;
    } else {
        thumb.left += offset;
        thumb.right = thumb.left + length - 1;
    }
    return thumb;
}

bool palCScrollStrategy::Hit(const tq_tagRECT& rect, tq_tagPOINT at) const
{
    tq_tagRECT visible;
    bar_->GetPltViewPortRect(&visible);
    const int32_t left = std::max(rect.left, visible.left), right = std::min(rect.right, visible.right);
    const int32_t top = std::max(rect.top, visible.top), bottom = std::min(rect.bottom, visible.bottom);
    return at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
}

int palCScrollStrategy::PtInRect_FromHandle(tq_tagPOINT at) const
{
    const tq_tagRECT thumb = GetThumbPltRect();
    const int32_t along = bar_->IsVertical() ? at.y : at.x;
    const int32_t start = bar_->IsVertical() ? thumb.top : thumb.left;
    const int32_t end = bar_->IsVertical() ? thumb.bottom : thumb.right;
    if (thumb.right < thumb.left || along < start) {
        return -1;
    }
    return along > end ? 1 : 0;
}

uint32_t palCScrollStrategy::Managed(int which) const
{
    const palCScrollManager* manager = bar_->BarScrollManager();
    return manager != nullptr
               ? manager->Colour(static_cast<ScrollBarColour>(which), bar_->IsActivated(), bar_->IsOwnerWindowFocused())
               : 0;
}

void palCScrollStrategy::Fill(palCDC* dc, uint32_t colour, const tq_tagRECT& rect) const
{
    const PAL_DC_BRUSH brush{colour};
    dc->SetBrush(&brush, nullptr);
    tq_tagRECT area = rect;
    dc->DrawFillRect(&area);
}

bool palCScrollStrategy::ThumbSpan(int32_t* start, int32_t* end) const
{
    if (bar_->ThumbLength() == 0) {
        return false;
    }
    const auto b = static_cast<int32_t>(GetButtonSize());
    const int32_t length = bar_->Length();
    *start = b + static_cast<int32_t>(bar_->ThumbOffset());
    *end = std::min(*start + bar_->ThumbLength() - 1, length - b - 1);
    return *end >= *start;
}

uint32_t palCNormalStrategy::GetWidth() const { return Bar()->BarWidth(); }

uint32_t palCNormalStrategy::GetButtonSize() const
{
    const uint32_t width = Bar()->BarWidth();
    return width == 8 ? 8 : (width - 8) / 2 + 8;
}

void palCNormalStrategy::DrawArrow(palCDC* dc, int32_t middleAlong, bool towardsStart) const
{
    const int32_t middle = static_cast<int32_t>(GetWidth()) / 2;
    const uint32_t colour = Bar()->GetArrow();
    // Lines 1, 3 and 5 pixels long, the shortest at the point.
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t along = towardsStart ? middleAlong - 1 + k : middleAlong + 1 - k;
        Fill(dc, colour, Span(along, along, middle - k, middle + k));
    }
}

void palCNormalStrategy::OnDraw(palCDC* dc, const tq_tagRECT& rect)
{
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int32_t length = Bar()->Length();
    const auto b = static_cast<int32_t>(GetButtonSize());
    const int32_t across = Bar()->IsVertical() ? w : h;
    const auto width = static_cast<int32_t>(GetWidth());
    Fill(dc, Bar()->GetShadow(), {0, 0, w, h});
    Fill(dc, Bar()->GetBase(), {1, 1, w - 1, h - 1});
    // Each button set off from the track: a shadow line, a light one beside it.
    Fill(dc, Bar()->GetShadow(), Span(b - 1, b - 1, 0, across));
    Fill(dc, Bar()->Get3dLight(), Span(b - 2, b - 2, 1, across - 1));
    Fill(dc, Bar()->GetShadow(), Span(length - b, length - b, 0, across));
    Fill(dc, Bar()->Get3dLight(), Span(length - b + 1, length - b + 1, 1, across - 1));
    DrawArrow(dc, b / 2, true);
    DrawArrow(dc, length - 1 - b / 2, false);
    int32_t start = 0, end = 0;
    if ((Bar()->IsVertical() && 2 * b >= h) || !ThumbSpan(&start, &end)) {
        return;
    }
    Fill(dc, Bar()->GetFace(), Span(start, end, 3, width - 4));
    Fill(dc, Bar()->GetHighLight(), Span(start, end, 2, 2));
    Fill(dc, Bar()->GetHighLight(), Span(start, start, 2, width - 3));
    Fill(dc, Bar()->GetDarkShadow(), Span(start, end, width - 3, width - 3));
    Fill(dc, Bar()->GetDarkShadow(), Span(end, end, 2, width - 3));
}

void palCFlatStrategy::OnDraw(palCDC* dc, const tq_tagRECT& rect)
{
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    Fill(dc, Managed(kBorder), {0, 0, w, h});
    Fill(dc, Managed(kThumbBackground), {1, 1, w - 1, h - 1});
    DrawButtons(dc, rect);
    int32_t start = 0, end = 0;
    if (!ThumbSpan(&start, &end) || end - start < 4) {
        return;
    }
    const auto width = static_cast<int32_t>(GetWidth());
    Fill(dc, Managed(kThumbBorder), Span(start + 1, end - 1, 2, width - 1));
    Fill(dc, Managed(kThumb), Span(start + 2, end - 2, 3, width - 2));
}

uint32_t palCThinStrategy::GetWidth() const
{
    const palCApplet* applet = palCWindow::GetTheApplet();
    return applet != nullptr && applet->IsScrollBarWidthSet() ? Bar()->BarWidth() : 5;
}

void palCNormalExStrategy::DrawButtons(palCDC* dc, const tq_tagRECT& rect) const
{
    const int32_t across = Bar()->IsVertical() ? rect.right - rect.left : rect.bottom - rect.top;
    const int32_t length = Bar()->Length();
    const auto b = static_cast<int32_t>(GetButtonSize());
    const int32_t middle = across / 2;
    for (const bool start : {true, false}) {
        const int32_t from = start ? 0 : length - b;
        Fill(dc, Managed(kArrowBorder), Span(from + 1, from + b - 2, 1, across - 1));
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t along = start ? from + 2 + k : from + b - 3 - k;
            Fill(dc, Managed(kArrow), Span(along, along, middle - k, middle + k));
        }
    }
}

void palCScrollExStrategy::DrawGlyph(palCDC* dc, int32_t x, int32_t y, bool down) const
{
    constexpr int kColours[] = {-1,     kArrow,       kArrowBorder,     kArrowBackground,
                                kThumb, kThumbBorder, kThumbBackground, kBorder};
    for (int r = 0; r < kGlyphSize; ++r) {
        for (int c = 0; c < kGlyphSize; ++c) {
            const int which = kColours[kGlyph[r][c] - '0'];
            if (which < 0) {
                continue;
            }
            const int32_t row = down ? y + kGlyphSize - 1 - r : y + r;
            Fill(dc, Managed(which), {x + c, row, x + c, row});
        }
    }
}

void palCDynamicCircleExStrategy::DrawScrollBar(palCDC* dc, const tq_tagRECT& rect)
{
    palCWindow* parent = Bar()->Parent();
    if (parent == nullptr) {
        return;
    }
    int canvasWidth = 0, canvasHeight = 0;
    parent->GetCanvasSize(&canvasWidth, &canvasHeight);
    const tq_tagPOINT origin = parent->ViewportOrigin();
    const auto b = static_cast<int32_t>(GetButtonSize());
    if (Bar()->IsVertical()) {
        if (origin.y != 0) {
            DrawGlyph(dc, 1, 1, false);
        }
        if (origin.y + parent->WindowRect().Height() < canvasHeight) {
            DrawGlyph(dc, 1, rect.bottom - b, true);
        }
        return;
    }
    if (origin.x != 0) {
        DrawGlyph(dc, 1, rect.bottom - b, false);
    }
    if (origin.x + parent->WindowRect().Width() < canvasWidth) {
        DrawGlyph(dc, rect.right - b, rect.bottom - b, true);
    }
}

tq_tagRECT palCDoubleCircleExStrategy::GetUpButtonPltRect() const
{
    if (!Bar()->IsVertical()) {
        return palCDynamicCircleExStrategy::GetUpButtonPltRect();
    }
    tq_tagRECT up = GetDownButtonPltRect();
    const auto b = static_cast<int32_t>(GetButtonSize());
    up.bottom = up.top - 1;
    up.top -= b;
    return up;
}
