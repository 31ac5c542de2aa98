#include "music/form/basket_track_renderer.h"

#include <array>

#include "kwd/graphics/canvas.h"
#include "music/form/store_form_parts.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;

namespace {

const Kwd::Graphics::Color kBasketPriceBlue(123, 158, 222);
constexpr int kBasketPriceSize = 25;

// A bar of three pictures: left cap, stretched middle, right cap.
struct BasketBar {
    Bitmap* left;
    Bitmap* middle;
    Bitmap* right;
    bool Complete() const { return left != nullptr && middle != nullptr && right != nullptr; }
};

void DrawBasketBar(Kwd::Graphics::Canvas& canvas, const BasketBar& bar, int x, int top, int width, int length)
{
    if (width < 0 || width > length) {
        return;
    }
    const int leftWidth = bar.left->GetWidth();
    const int rightWidth = bar.right->GetWidth();
    if (width > leftWidth + rightWidth) {
        canvas.DrawBitmap(Rectangle(x, top, leftWidth, bar.left->GetHeight()), *bar.left);
        canvas.DrawBitmap(Rectangle(x + leftWidth, top, width - leftWidth - rightWidth, bar.middle->GetHeight()),
                          *bar.middle);
        canvas.DrawBitmap(Rectangle(x + width - rightWidth, top, rightWidth, bar.right->GetHeight()), *bar.right);
        return;
    }
    const int half = width / 2;
    if (half > 0) {
        canvas.DrawBitmap(Rectangle(x, top, half, bar.left->GetHeight()), *bar.left);
        canvas.DrawBitmap(Rectangle(x + half, top, half, bar.right->GetHeight()), *bar.right);
    }
}

}  // namespace

namespace PreviewBar {

Widths Measure(int length, int buffering, int position, int duration)
{
    Widths widths{length, -1, -1};
    if (buffering < 100) {
        widths.buffering = static_cast<int>(static_cast<float>(length) * static_cast<float>(buffering) / 100.0f);
        return widths;
    }
    widths.buffering = length;
    if (position > 0 && duration > 0) {
        widths.played = static_cast<int>(static_cast<double>(position) * length / static_cast<double>(duration));
    }
    return widths;
}

void Draw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, int x, int length, int buffering, int position,
          int duration)
{
    const std::array<BasketBar, 3> bars = {{
        {StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT")},
        {StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT")},
        {StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_LEFT"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_HORZ"),
         StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_RIGHT")},
    }};
    for (const BasketBar& bar : bars) {
        if (!bar.Complete()) {
            return;
        }
    }
    const int top = rect.y + rect.height - (bars[0].left->GetHeight() + 7);
    const Widths widths = Measure(length, buffering, position, duration);
    DrawBasketBar(canvas, bars[0], rect.x + x, top, widths.background, length);
    DrawBasketBar(canvas, bars[1], rect.x + x, top, widths.buffering, length);
    if (widths.played >= 0) {
        DrawBasketBar(canvas, bars[2], rect.x + x, top, widths.played, length);
    }
}

}  // namespace PreviewBar

bool BasketTrackRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                 Kwd::Ui::Controls::ListItemDrawingStatus)
{
    if (m_pAlbumBitmap != nullptr) {
        canvas.DrawBitmap(Rectangle(rect.x + 8, rect.y + 2, 96, 96), *m_pAlbumBitmap);
    }
    Util::DrawText(&canvas, rect.x + 408, rect.y + 66, m_strPrice, kBasketPriceSize, kBasketPriceBlue, 60, 25,
                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, true);
    if (m_bPlay) {
        PreviewBar::Draw(canvas, rect, kBarX, kBarWidth, m_iBuffering, m_iPosition, m_iDuration);
    }
    return true;
}

bool BasketTrackPlayRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                     Kwd::Ui::Controls::ListItemDrawingStatus status)
{
    static const wchar_t* const kPictures[2][2] = {
        {L"RES_COMMON_IMAGE_PAUSE_BUTTON_NORMAL", L"RES_COMMON_IMAGE_PAUSE_BUTTON_PRESS"},
        {L"RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL", L"RES_COMMON_IMAGE_PLAY_BUTTON_PRESS"},
    };
    if ((m_state != 1 && m_state != 2) || (status != Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL &&
                                           status != Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED)) {
        return true;
    }
    if (Bitmap* picture = StoreFormParts::Picture(kPictures[m_state - 1][status])) {
        canvas.DrawBitmap(rect, *picture);
    }
    return true;
}
