#include "music/form/basket_album_renderers.h"

#include <algorithm>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/store_form_parts.h"
#include "music/string/string_table.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;

namespace {

const Kwd::Graphics::Color kAlbumLabelBlue(113, 160, 255);
constexpr int kAlbumLabelColumn = 174;

void AlbumRowText(Kwd::Graphics::Canvas& canvas, int x, int y, const String& text, int size,
                  const Kwd::Graphics::Color& color, int width, int height)
{
    Util::DrawText(&canvas, x, y, text, size, color, width, height, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE, true);
}

// The pause picture while playing, else the play picture, for the normal or pressed status.
bool DrawPlayOrPause(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, bool playing,
                     Kwd::Ui::Controls::ListItemDrawingStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL &&
        status != Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED) {
        return true;
    }
    const bool pressed = status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED;
    const wchar_t* id =
        playing ? (pressed ? L"RES_COMMON_IMAGE_PAUSE_BUTTON_PRESS" : L"RES_COMMON_IMAGE_PAUSE_BUTTON_NORMAL")
                : (pressed ? L"RES_COMMON_IMAGE_PLAY_BUTTON_PRESS" : L"RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL");
    if (Bitmap* picture = StoreFormParts::Picture(id)) {
        canvas.DrawBitmap(rect, *picture);
    }
    return true;
}

}  // namespace

bool BasketAlbumDetailRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                       Kwd::Ui::Controls::ListItemDrawingStatus)
{
    const Kwd::Graphics::Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    AlbumRowText(canvas, rect.x + 114, rect.y + 10, m_strArtist, 38, system, 354, 40);
    AlbumRowText(canvas, rect.x + 114, rect.y + 67, m_strPrice, 25, system, 76, 25);
    int column = kAlbumLabelColumn;
    const String labelTitle = StringTable::Text(L"STR_LABEL");
    const String dateTitle = StringTable::Text(L"STR_RELEASED_DATE");
    if (!m_strLabel.IsEmpty() || !m_strDate.IsEmpty()) {
        for (const String* title : {&labelTitle, &dateTitle}) {
            Kwd::Graphics::Dimension size;
            if (Util::GetTextExtent(30, *title, size)) {
                column = std::max(column, size.width);
            }
        }
    }
    const int valueWidth = rect.width - column - 34;
    if (!m_strLabel.IsEmpty()) {
        AlbumRowText(canvas, rect.x + 12, rect.y + 120, labelTitle, 30, kAlbumLabelBlue, column, 30);
        AlbumRowText(canvas, rect.x + column + 22, rect.y + 120, m_strLabel, 30, system, valueWidth, 30);
    }
    if (!m_strDate.IsEmpty()) {
        AlbumRowText(canvas, rect.x + 12, rect.y + 153, dateTitle, 30, kAlbumLabelBlue, column, 30);
        AlbumRowText(canvas, rect.x + column + 22, rect.y + 153, m_strDate, 30, system, valueWidth, 30);
    }
    return true;
}

bool BasketAlbumPlayRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                     Kwd::Ui::Controls::ListItemDrawingStatus status)
{
    return DrawPlayOrPause(canvas, rect, m_state == 1, status);
}

bool BasketAlbumDetailTrackRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                            Kwd::Ui::Controls::ListItemDrawingStatus)
{
    if (m_bPlay) {
        PreviewBar::Draw(canvas, rect, kBarX, kBarWidth, m_iBuffering, m_iPosition, m_iDuration);
    }
    return true;
}

bool BasketAlbumDetailTrackPlayRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                                Kwd::Ui::Controls::ListItemDrawingStatus)
{
    Bitmap* play = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_PLAY");
    Bitmap* pause = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_PAUSE");
    if (play == nullptr || pause == nullptr || m_state > 2) {
        return true;
    }
    canvas.DrawBitmap(rect, m_state == 1 ? *pause : *play);
    return true;
}

bool BasketAlbumDetailTrackBasketRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                                  Kwd::Ui::Controls::ListItemDrawingStatus status)
{
    Bitmap* normal = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML");
    Bitmap* pressed = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED");
    Bitmap* disabled = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED");
    if (normal == nullptr || pressed == nullptr || disabled == nullptr) {
        return true;
    }
    Bitmap* shown = !m_bEnable                                                      ? disabled
                    : status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED ? pressed
                                                                                    : normal;
    canvas.DrawBitmap(Rectangle(rect.x + 10, rect.y + 13, 60, 53), *shown);
    AlbumRowText(canvas, rect.x + 10, rect.y + 66, m_strPrice, 25, Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT, 60,
                 28);
    return true;
}
