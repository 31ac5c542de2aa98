// How the edit box draws itself: its background and frame in the skin's colours, the text on
// one line or on the line breaker's rows, stars for a password, the selection's highlight.
#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCLineBreaker.h"
#include "controls/palCEditBox.h"
#include "edit_box_words.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/palCImage.h"
#include "pal/palCSkinManager.h"
#include "pal/window_results.h"

tqResult palCEditBox::OnBeforeDraw(palCDC* dc, tq_tagRECT* rect)
{
    if (!OwnerDrawingOn() || !HasODCallback() || odRecord_ == nullptr) {
        return OwnerPaint(Own(), dc, rect);
    }
    FillOwnerDraw(0);
    CallODCallback(odRecord_);
    return paledit::kOwnerPainted;
}

tqResult palCEditBox::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return 0x80360A00u;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    if ((Style() & paledit::kBarOnTheLeft) != 0 && VScrollBar() != nullptr) {
        client.left += VScrollBar()->WindowRect().Width() - 1;
    }
    DrawBackGround(dc, client);
    const tq_tagRECT area{client.left + margins_.left, client.top + margins_.top, client.right - margins_.right,
                          client.bottom - margins_.bottom};
    dc->SetClipRect(&client);
    DrawText(dc, area);
    dc->ClearClipRect();
    return palctl::kOk;
}

namespace {

// A skin word taken as a coordinate, moved within [low, high].
int32_t Within(uint32_t word, int32_t low, int32_t high) { return std::clamp(static_cast<int32_t>(word), low, high); }

// The skin's background image from its place within the area inside the border (`rect`
// less 2 at the left and top and 1 at the right and bottom), repeated across, down or both
// ways as the skin says, cut at the area's edges. The place is moved into the area, so a
// skin's word never draws over the border or loops over coordinates far outside.
void DrawBackGroundImage(palCDC* dc, const PAL_EDITBOX_SKIN& skin, const tq_tagRECT& rect)
{
    palCSkinManager* skins = palCSkinManager::Instance();
    palCImage* image = skins != nullptr ? skins->Image(skin.colors[paledit::kImage]) : nullptr;
    tq_tagSIZE tile{};
    const tq_tagRECT area{rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
    if (image == nullptr || !common::Succeeded(image->GetSize(&tile)) || tile.cx <= 0 || tile.cy <= 0 ||
        area.left > area.right || area.top > area.bottom) {
        return;
    }
    const uint32_t repeat = skin.colors[paledit::kImageRepeat];
    const bool across = repeat == paledit::kRepeatBothWays || repeat == paledit::kRepeatAcross;
    const bool down = repeat == paledit::kRepeatBothWays || repeat == paledit::kRepeatDown;
    const int32_t left = Within(skin.colors[paledit::kImageX], area.left, area.right);
    const int32_t top = Within(skin.colors[paledit::kImageY], area.top, area.bottom);
    for (int32_t y = top; y <= area.bottom; y += tile.cy) {
        for (int32_t x = left; x <= area.right; x += tile.cx) {
            tq_tagPOINT at{x, y};
            tq_tagSIZE part{std::min(tile.cx, area.right + 1 - x), std::min(tile.cy, area.bottom + 1 - y)};
            dc->BitBlt(image, &at, &part, 0, 0);
            if (!across) {
                break;
            }
        }
        if (!down) {
            break;
        }
    }
}

}  // namespace

void palCEditBox::DrawBackGround(palCDC* dc, const tq_tagRECT& rect)
{
    const PAL_EDITBOX_SKIN skin = Skin();
    const bool activated = IsActivateState();
    palctl::Fill(dc, skin.colors[paledit::kBack], rect.left, rect.top, rect.right, rect.bottom);
    const PAL_DC_BRUSH fill{skin.colors[activated ? paledit::kActiveBack : paledit::kBack]};
    const PAL_DC_PEN border{skin.colors[activated ? paledit::kActiveBorder : paledit::kBorder], 1};
    dc->SetPen(&border, nullptr);
    dc->SetBrush(&fill, nullptr);
    tq_tagRECT outline = rect;
    dc->DrawFillRect(&outline);
    DrawBackGroundImage(dc, skin, rect);
    dc->DrawRect(&outline);
}

void palCEditBox::DrawText(palCDC* dc, const tq_tagRECT& rect)
{
    palCFont* font = GetFont();
    if (font != nullptr && !text_.IsEmpty()) {
        const tq_tagRECT area{rect.left + textIndent_ + 2, rect.top + 1, rect.right, rect.bottom};
        const PAL_EDITBOX_SKIN skin = Skin();
        const uint32_t colour = !IsEnabled()        ? paledit::kDisabledText
                                : IsActivateState() ? skin.colors[paledit::kActiveText]
                                                    : skin.colors[paledit::kText];
        const PAL_DC_PEN pen{colour, 1};
        dc->SetPen(&pen, nullptr);
        const PAL_DC_BRUSH none{palCDC::kNoBrush};
        dc->SetBrush(&none, nullptr);
        if ((editStyle_ & kEditPassword) != 0 || !MultiLine()) {
            DrawInputData(dc, font, area);
        } else {
            DrawLines(dc, font, area);
        }
    }
    ReleaseFont(font);
}

// One star a character; a unit with bit 0x80 set takes the unit after it along.
tqWString palCEditBox::Stars() const
{
    tqWString shown;
    const uint16_t* units = text_.GetWStr();
    for (uint32_t i = 0; i < text_.SizeOf(); ++i) {
        shown += tqWString(static_cast<uint16_t>(paledit::kStars));
        if ((units[i] & 0x80) != 0 && units[i] >= 0xd800 && units[i] < 0xdc00) {
            ++i;
        }
    }
    return shown;
}

// The highlight behind the selected part of one row (text[rowStart, rowStart + rowLength)),
// and the pen for the text on it.
void palCEditBox::DrawSelection(palCDC* dc, palCFont* font, const uint16_t* row, int32_t rowStart, int32_t rowLength,
                                const tq_tagRECT& band)
{
    const int32_t from = std::max(selStart_, rowStart) - rowStart;
    const int32_t to = std::min(selEnd_, rowStart + rowLength) - rowStart;
    if (!HasSelection() || to <= from) {
        return;
    }
    tq_tagSIZE before{0, 0}, selected{0, 0};
    if (from > 0) {
        dc->MeasureUnicodeText(font, row, 0, from, &before, kPreserve);
    }
    dc->MeasureUnicodeText(font, row, from, to - from, &selected, kPreserve);
    palctl::Fill(dc, kSelectionBrush, band.left + before.cx, band.top, band.left + before.cx + selected.cx - 1,
                 band.top + LineHeight() - 1);
    const PAL_DC_PEN pen{kSelectionText, 1};
    dc->SetPen(&pen, nullptr);
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    dc->SetBrush(&none, nullptr);
}

// One line: the text, or one star a character for a password.
void palCEditBox::DrawInputData(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    const bool password = (editStyle_ & kEditPassword) != 0;
    const tqWString shown = password ? Stars() : text_;
    tq_tagRECT at{area.left, area.top, area.right, area.bottom - 1};
    if ((Style() & paledit::kBarOnTheLeft) != 0) {
        tq_tagSIZE size{0, 0};
        dc->MeasureUnicodeText(font, shown.GetWStr(), 0, static_cast<int>(shown.SizeOf()), &size, kPreserve);
        at.left = at.right - size.cx;
    }
    if (!password) {
        DrawSelection(dc, font, shown.GetWStr(), 0, static_cast<int32_t>(shown.SizeOf()), at);
    }
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    dc->DrawUnicodeText(font, shown.GetWStr(), 0, static_cast<int>(shown.SizeOf()), &at, kPreserve, rtl);
}

void palCEditBox::DrawLines(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    palCLineBreaker* lines = Lines();
    if (lines == nullptr) {
        return;
    }
    const int32_t height = LineHeight();
    const auto count = static_cast<int32_t>(lines->LineCount());
    const PAL_DC_PEN pen{
        IsEnabled() ? Skin().colors[IsActivateState() ? paledit::kActiveText : paledit::kText] : paledit::kDisabledText,
        1};
    int32_t top = area.top;
    for (int32_t k = firstVisible_; k < count && k <= firstVisible_ + visibleLines_; ++k) {
        const uint16_t* line = lines->LineAt(static_cast<uint32_t>(k));
        int n = 0;
        while (line[n] != 0) {
            ++n;
        }
        tq_tagRECT band{area.left, top, area.right, top + height};
        if ((Style() & paledit::kBarOnTheLeft) != 0) {
            band.left = band.right - lines->GetWidth(line, n) - GetScrollBarWidth();
        }
        dc->SetPen(&pen, nullptr);
        if (HasSelection()) {
            const int32_t start = LineStart(k);
            DrawSelection(dc, font, line, start, n, band);
        }
        dc->DrawUnicodeText(font, line, 0, n, &band, kPreserve, rtl);
        top += height;
    }
}
