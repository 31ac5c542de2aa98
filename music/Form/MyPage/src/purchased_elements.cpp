#include "music/form/purchased_elements.h"

#include "music/data/data_manager.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/store_form_parts.h"
#include "music/request/file_downloader.h"
#include "music/resource/res_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED;
using Kwd::Ui::Controls::ListItemDrawingStatus;

namespace {

const Rectangle kPurchasedArt(8, 2, 96, 96);
constexpr int kPurchasedIconX = 10;
constexpr int kPurchasedIconY = 20;
constexpr int kPurchasedOverlayX = 30;
constexpr int kPurchasedOverlayY = 40;

void DrawPurchasedArt(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, Bitmap* art)
{
    if (art != nullptr) {
        canvas.DrawBitmap(
            Rectangle(rect.x + kPurchasedArt.x, rect.y + kPurchasedArt.y, kPurchasedArt.width, kPurchasedArt.height),
            *art);
    }
}

// A picture in its own size at (x, y) of the element; false when it cannot be had.
bool DrawPurchasedPicture(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, const wchar_t* id, int x, int y)
{
    Bitmap* picture = id != nullptr ? StoreFormParts::Picture(id) : nullptr;
    if (picture == nullptr) {
        return false;
    }
    canvas.DrawBitmap(Rectangle(rect.x + x, rect.y + y, picture->GetWidth(), picture->GetHeight()), *picture);
    return true;
}

void DrawPurchasedIcon(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, const wchar_t* icon,
                       const wchar_t* overlay)
{
    if (icon == nullptr) {
        return;
    }
    DrawPurchasedPicture(canvas, rect, L"RES_CATEGORIES_IMAGE_ALBUM_WISHLIST_BG", kPurchasedIconX, kPurchasedIconY);
    DrawPurchasedPicture(canvas, rect, icon, kPurchasedIconX, kPurchasedIconY);
    DrawPurchasedPicture(canvas, rect, overlay, kPurchasedOverlayX, kPurchasedOverlayY);
}

}  // namespace

namespace PurchasedProgressBar {

int FillWidth(int percent)
{
    return percent > 0 ? static_cast<int>(static_cast<float>(kWidth) * static_cast<float>(percent) / 100.0f) : 0;
}

bool Draw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, int percent)
{
    const PreviewBar::Pictures background = {StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT"),
                                             StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ"),
                                             StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT")};
    const PreviewBar::Pictures fill = {StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_LEFT"),
                                       StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_HORZ"),
                                       StoreFormParts::Picture(L"RES_PLAYER_PLAY_PANEL_BAR_RIGHT")};
    if (!background.Complete() || !fill.Complete()) {
        return false;
    }
    const int top = rect.y + rect.height - 7 - background.left->GetHeight();
    PreviewBar::DrawPieces(canvas, background, rect.x + kX, top, kWidth, kWidth);
    if (percent > 0) {
        PreviewBar::DrawPieces(canvas, fill, rect.x + kX, top, FillWidth(percent), kWidth);
    }
    return true;
}

}  // namespace PurchasedProgressBar

Bitmap* PurchasedAlbumArt(const String& albumId)
{
    const DataManager* data = DataManager::ms_this;
    const Album* album = data != nullptr ? data->GetAlbum(albumId) : nullptr;
    Bitmap* art = album != nullptr && ResManager::ms_this != nullptr && !album->strBitmapIdSmall.IsEmpty()
                      ? ResManager::ms_this->GetNetBitmap(album->strBitmapIdSmall)
                      : nullptr;
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

bool AlbumDetailsCustomElement::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    const DataManager* data = DataManager::ms_this;
    if (data == nullptr || data->GetPurchasedAlbumInfoByAlbumId(m_strAlbumId) == nullptr) {
        return true;
    }
    int done = 0, count = 0, percent = 0;
    if (FileDownloader::ms_this != nullptr &&
        FileDownloader::ms_this->GetAlbumDownProgress(m_strAlbumId, done, count, percent) &&
        !PurchasedProgressBar::Draw(canvas, rect, percent)) {
        return true;
    }
    DrawPurchasedArt(canvas, rect, PurchasedAlbumArt(m_strAlbumId));
    return true;
}

const wchar_t* DownloadIconCustomElement::IconOf(const String& albumId, bool pressed)
{
    const DataManager* data = DataManager::ms_this;
    const PurchasedAlbumInfo* album = data != nullptr ? data->GetPurchasedAlbumInfoByAlbumId(albumId) : nullptr;
    if (album == nullptr) {
        return nullptr;
    }
    int done = 0, count = 0, percent = 0;
    if (FileDownloader::ms_this != nullptr &&
        FileDownloader::ms_this->GetAlbumDownProgress(albumId, done, count, percent)) {
        return pressed ? L"RES_MYPAGE_DOWNLOAD_STOP_PRESS" : L"RES_MYPAGE_DOWNLOAD_STOP_NORMAL";
    }
    if (album->iDoneCount < album->iTrackCount) {
        return pressed ? L"RES_COMMON_IMAGE_ICON_DOWNLOAD_PRESS" : L"RES_COMMON_IMAGE_ICON_DOWNLOAD";
    }
    return nullptr;
}

bool DownloadIconCustomElement::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                       ListItemDrawingStatus status)
{
    DrawPurchasedIcon(canvas, rect, IconOf(m_strAlbumId, status == LIST_ITEM_DRAWING_STATUS_PRESSED), nullptr);
    return true;
}

int TrackDetailsCustomElement::Percent(long long received, long long total)
{
    return total > 0 ? static_cast<int>(static_cast<float>(received) * 100.0f / static_cast<float>(total)) : 0;
}

bool TrackDetailsCustomElement::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    if (m_pTrack == nullptr) {
        return true;
    }
    const FileDownloader* downloader = FileDownloader::ms_this;
    long long received = 0, total = 0;
    if (m_pTrack->eStatus == PurchasedTrackInfo::QUEUED && downloader != nullptr &&
        downloader->IsInProgress(m_pTrack->strTrackId) &&
        downloader->GetTrackDownProgress(m_pTrack->strTrackId, received, total)) {
        PurchasedProgressBar::Draw(canvas, rect, Percent(received, total));
    }
    DrawPurchasedArt(canvas, rect, PurchasedAlbumArt(m_pTrack->strAlbumId));
    return true;
}

DownloadTrackIconCustomElement::Pictures DownloadTrackIconCustomElement::PicturesOf(const PurchasedTrackInfo& track,
                                                                                    bool pressed)
{
    const wchar_t* download = pressed ? L"RES_COMMON_IMAGE_ICON_DOWNLOAD_PRESS" : L"RES_COMMON_IMAGE_ICON_DOWNLOAD";
    switch (track.eStatus) {
        case PurchasedTrackInfo::QUEUED: {
            const FileDownloader* downloader = FileDownloader::ms_this;
            const bool running = downloader != nullptr && (downloader->IsConnecting(track.strTrackId) ||
                                                           downloader->IsInProgress(track.strTrackId));
            if (running) {
                return {pressed ? L"RES_MYPAGE_DOWNLOAD_STOP_PRESS" : L"RES_MYPAGE_DOWNLOAD_STOP_NORMAL", nullptr};
            }
            return {pressed ? L"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL_PRESS" : L"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL",
                    nullptr};
        }
        case PurchasedTrackInfo::DOWNLOADABLE: return {download, nullptr};
        case PurchasedTrackInfo::PARTLY: return {download, L"RES_COMMON_IMAGE_ICON_DOWNLOAD_ERROR"};
        default: return {nullptr, nullptr};
    }
}

bool DownloadTrackIconCustomElement::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                            ListItemDrawingStatus status)
{
    if (m_pTrack != nullptr) {
        const Pictures pictures = PicturesOf(*m_pTrack, status == LIST_ITEM_DRAWING_STATUS_PRESSED);
        DrawPurchasedIcon(canvas, rect, pictures.icon, pictures.overlay);
    }
    return true;
}
