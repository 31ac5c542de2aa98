#include "music/form/purchased_album_details.h"

#include "kwd/ui/controls/list_item.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/purchased_form_parts.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
namespace Parts = PurchasedFormParts;

namespace {

constexpr const char* kPurchasedAlbumLogTag = "PurchasedAlbumDetails";
constexpr RequestType kPurchasedAlbumRequests[] = {REQUEST_IMAGE};
constexpr ImageType kPurchasedAlbumArtType = ImageType(1);

DataManager* AlbumData() { return DataManager::ms_this; }

}  // namespace

PurchasedAlbumDetails::~PurchasedAlbumDetails() = default;

HistoryFormData* PurchasedAlbumDetails::CreateFormData() const
{
    auto* data = new HistoryFormData();
    data->formType = FORM_TYPE_PURCHASED_ALBUM_DETAILS;
    return data;
}

Kwd::result PurchasedAlbumDetails::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kPurchasedAlbumRequests);
    if (FileDownloader::ms_this != nullptr) {
        FileDownloader::ms_this->AddFileDownloaderEventListener(this);
    }
    InitializeHeader(GetHeader());
    InitializeFooter(GetFooter());
    if (!CreateListView() || AlbumData() == nullptr) {
        return Kwd::E_FAILURE;
    }
    SetTrackDataToList(AlbumData()->GetSelectedPurchasedAlbumID());
    return Kwd::E_SUCCESS;
}

Kwd::result PurchasedAlbumDetails::OnTerminating()
{
    // The rows point at the elements: the list goes before them.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_trackElements.clear();
    m_iconElements.clear();
    m_tracks.clear();
    m_listening.Stop();
    if (FileDownloader::ms_this != nullptr) {
        FileDownloader::ms_this->RemoveFileDownloaderEventListener();
    }
    return BaseForm::OnTerminating();
}

void PurchasedAlbumDetails::InitializeHeader(Kwd::Ui::Controls::Header* header)
{
    const Album* album =
        AlbumData() != nullptr ? AlbumData()->GetAlbum(AlbumData()->GetSelectedPurchasedAlbumID()) : nullptr;
    Parts::InitializeHeader(header, album != nullptr ? album->strTitle : String(), *this);
}

void PurchasedAlbumDetails::InitializeFooter(Kwd::Ui::Controls::Footer* footer)
{
    Parts::InitializeFooter(footer, *this, *this, 0);
}

bool PurchasedAlbumDetails::CreateListView()
{
    m_pListView = Parts::CreateListView(*this, *this, *this);
    return m_pListView != nullptr;
}

Kwd::result PurchasedAlbumDetails::OnDraw()
{
    Parts::DrawBottomBar(*this);
    return Kwd::E_SUCCESS;
}

void PurchasedAlbumDetails::CreateCustomElement(const String& albumId)
{
    DataManager* data = AlbumData();
    const FileDownloader* downloader = FileDownloader::ms_this;
    for (int i = 0; data != nullptr && i < data->GetPurchasedTrackCount(); ++i) {
        PurchasedTrackInfo* track = data->GetPurchasedTrackAt(i);
        if (track->strAlbumId != albumId) {
            continue;
        }
        long long received = 0, total = 0;
        if (downloader != nullptr && downloader->GetTrackDownProgress(track->strTrackId, received, total)) {
            track->eStatus = PurchasedTrackInfo::QUEUED;
        }
        m_trackElements.push_back(std::make_unique<TrackDetailsCustomElement>(track));
        m_iconElements.push_back(std::make_unique<DownloadTrackIconCustomElement>(track));
        m_tracks.push_back(track);
    }
}

void PurchasedAlbumDetails::SetTrackDataToList(const String& albumId)
{
    CreateCustomElement(albumId);
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
    RedrawAll();
    const Album* album = AlbumData() != nullptr ? AlbumData()->GetAlbum(albumId) : nullptr;
    const bool cached = album != nullptr && ResManager::ms_this != nullptr && !album->strBitmapIdSmall.IsEmpty() &&
                        ResManager::ms_this->GetNetBitmap(album->strBitmapIdSmall) != nullptr;
    if (album != nullptr && !cached && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestImage(kPurchasedAlbumArtType, albumId, album->strImageSmall, false, -1);
    }
}

String PurchasedAlbumDetails::SecondLineOf(const PurchasedTrackInfo& track, bool& lifted)
{
    const Track* record = AlbumData() != nullptr ? AlbumData()->GetTrack(track.strTrackId) : nullptr;
    String artist = record != nullptr ? record->strArtistName : String();
    lifted = track.eStatus == PurchasedTrackInfo::QUEUED;
    const FileDownloader* downloader = FileDownloader::ms_this;
    if (!lifted || downloader == nullptr) {
        return artist;
    }
    long long received = 0, total = 0;
    if (downloader->IsInProgress(track.strTrackId) &&
        downloader->GetTrackDownProgress(track.strTrackId, received, total)) {
        String sizes;
        sizes.Format(64, L"%4.2f MB / %4.2f MB", static_cast<double>(received) / 1000000.0,
                     static_cast<double>(total) / 1000000.0);
        return sizes;
    }
    if (downloader->IsConnecting(track.strTrackId)) {
        return StringTable::Text(L"STR_CONNECTING");
    }
    return artist;
}

Kwd::Ui::Controls::ListItemBase* PurchasedAlbumDetails::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(index);
    const PurchasedTrackInfo& track = *m_tracks[row];
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, Parts::kRowHeight));
    item->AddElement(Rectangle(0, 0, 480, Parts::kRowHeight), Parts::ELEMENT_DETAILS, *m_trackElements[row]);
    item->SetElementSelectionEnabled(Parts::ELEMENT_DETAILS, true);
    if (const Track* record = AlbumData() != nullptr ? AlbumData()->GetTrack(track.strTrackId) : nullptr) {
        bool lifted = false;
        const String second = SecondLineOf(track, lifted);
        Parts::AddRowTexts(*item, record->strTitle, second, lifted);
    }
    item->AddElement(Rectangle(398, 0, 82, Parts::kRowHeight), Parts::ELEMENT_ICON, *m_iconElements[row]);
    item->SetElementSelectionEnabled(Parts::ELEMENT_ICON, true);
    return item.release();
}

bool PurchasedAlbumDetails::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

int PurchasedAlbumDetails::RowOf(const String& trackId) const
{
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        if (m_tracks[i]->strTrackId == trackId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PurchasedAlbumDetails::RefreshRow(const String& trackId)
{
    const int row = RowOf(trackId);
    if (row >= 0 && m_pListView != nullptr && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void PurchasedAlbumDetails::RedrawAll()
{
    Invalidate(true);
    Show();
}

bool PurchasedAlbumDetails::MP3DownloadStart(const String& trackId)
{
    DataManager* data = AlbumData();
    PurchasedTrackInfo* track = data != nullptr ? data->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    if (track == nullptr || FileDownloader::ms_this == nullptr) {
        return false;
    }
    if (track->strDownloadUrl.IsEmpty()) {
        Parts::ShowDownloadError(this, this);
        return false;
    }
    return FileDownloader::ms_this->RequestDownload(track);
}

void PurchasedAlbumDetails::TapIcon(int index)
{
    const PurchasedTrackInfo& track = *m_tracks[static_cast<std::size_t>(index)];
    FileDownloader* downloader = FileDownloader::ms_this;
    const String trackId = track.strTrackId;
    switch (track.eStatus) {
        case PurchasedTrackInfo::DOWNLOADABLE:
        case PurchasedTrackInfo::PARTLY:
            if (MP3DownloadStart(trackId)) {
                RefreshRow(trackId);
            }
            break;
        case PurchasedTrackInfo::QUEUED:
            if (downloader != nullptr) {
                downloader->StopDownload(trackId);
                downloader->RequestDownload(nullptr);
            }
            break;
        default: break;
    }
}

void PurchasedAlbumDetails::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int elementId,
                                                       Kwd::Ui::Controls::ListItemStatus)
{
    if (elementId == Parts::ELEMENT_ICON && index >= 0 && index < GetItemCount()) {
        TapIcon(index);
    }
}

void PurchasedAlbumDetails::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_PLAYER && FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
    }
}

void PurchasedAlbumDetails::OnFileHeaderReceived(RequestData* data)
{
    if (data != nullptr) {
        RefreshRow(data->strParam2);
    }
}

void PurchasedAlbumDetails::OnFileProgress(long, long, const String& trackId) { RefreshRow(trackId); }

void PurchasedAlbumDetails::OnFileDownloadCompleted(RequestData* data)
{
    if (data != nullptr) {
        RefreshRow(data->strParam2);
    }
}

void PurchasedAlbumDetails::OnFileAborted(RequestError, RequestData*)
{
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
    RedrawAll();
}

void PurchasedAlbumDetails::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPurchasedAlbumLogTag, "OnRequestCompleted -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == kPurchasedAlbumArtType) {
        if (m_pListView != nullptr) {
            m_pListView->UpdateList();
        }
        RedrawAll();
    }
}

void PurchasedAlbumDetails::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPurchasedAlbumLogTag, "Request error occurred -> request type: %d",
              static_cast<int>(type));
    if (type == REQUEST_IMAGE && error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void PurchasedAlbumDetails::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(GetHeader(), type, state, ACTION_PLAYER);
}
