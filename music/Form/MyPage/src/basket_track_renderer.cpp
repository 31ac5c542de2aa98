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

}  // namespace

namespace PreviewBar {

Pieces Lay(int width, int length, int leftWidth, int rightWidth)
{
    Pieces pieces;
    if (width < 0 || width > length) {
        return pieces;
    }
    if (width > leftWidth + rightWidth) {
        pieces.count = 3;
        pieces.piece[0] = {0, leftWidth};
        pieces.piece[1] = {leftWidth, width - leftWidth - rightWidth};
        pieces.piece[2] = {width - rightWidth, rightWidth};
        return pieces;
    }
    const int half = width / 2;
    if (half > 0) {
        pieces.count = 2;
        pieces.piece[0] = {0, half};
        pieces.piece[1] = {half, half};
    }
    return pieces;
}

void DrawPieces(Kwd::Graphics::Canvas& canvas, const Pictures& pictures, int x, int top, int width, int length)
{
    const Pieces pieces = Lay(width, length, pictures.left->GetWidth(), pictures.right->GetWidth());
    for (int i = 0; i < pieces.count; ++i) {
        // The last piece is always the right cap; a bar of three has the middle between.
        Bitmap* picture = i == 0 ? pictures.left : i == pieces.count - 1 ? pictures.right : pictures.middle;
        canvas.DrawBitmap(Rectangle(x + pieces.piece[i].x, top, pieces.piece[i].width, picture->GetHeight()), *picture);
    }
}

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
    const std::array<Pictures, 3> bars = {{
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
    for (const Pictures& bar : bars) {
        if (!bar.Complete()) {
            return;
        }
    }
    const int top = rect.y + rect.height - (bars[0].left->GetHeight() + 7);
    const Widths widths = Measure(length, buffering, position, duration);
    DrawPieces(canvas, bars[0], rect.x + x, top, widths.background, length);
    DrawPieces(canvas, bars[1], rect.x + x, top, widths.buffering, length);
    if (widths.played >= 0) {
        DrawPieces(canvas, bars[2], rect.x + x, top, widths.played, length);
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
