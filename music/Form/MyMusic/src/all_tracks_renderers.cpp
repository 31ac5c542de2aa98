#include "music/form/all_tracks_renderers.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/store_form_parts.h"
#include "music/util/text_util.h"

using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemDrawingStatus;

bool AllTracksRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    if (m_pAlbumBitmap != nullptr) {
        canvas.DrawBitmap(Rectangle(rect.x + 8, rect.y + 2, 96, 96), *m_pAlbumBitmap);
    }
    if (m_bPlay) {
        // The store rows' bar: background, then the buffered part, then the played part.
        PreviewBar::Draw(canvas, rect, kBarX, m_iBarWidth, m_iBuffering, m_iPosition, m_iDuration);
    }
    return true;
}

bool AllTracksBasketRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    const wchar_t* id = nullptr;
    if (!m_bEnable) {
        id = L"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED";
    } else if (status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL) {
        id = L"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML";
    } else if (status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED) {
        id = L"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED";
    }
    if (Bitmap* picture = id != nullptr ? StoreFormParts::Picture(id) : nullptr) {
        canvas.DrawBitmap(Rectangle(rect.x + 10, rect.y + 13, 60, 53), *picture);
    }
    const Kwd::Graphics::Color text = m_bWhitePrice
                                          ? Kwd::Graphics::Color(255, 255, 255)
                                          : Kwd::Graphics::Color(Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT);
    Util::DrawText(&canvas, rect.x + 10, rect.y + 66, m_strPrice, 25, text, 60, 25, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE, true);
    return true;
}

bool AllTracksImageRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    if (m_pAlbumBitmap != nullptr) {
        canvas.DrawBitmap(rect, *m_pAlbumBitmap);
    }
    return true;
}
