#include "music/form/pick_list_form.h"

#include "music/form/all_tracks_form.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Graphics::Bitmap;

namespace {

constexpr ImageType kPickArt = ImageType(10);

}  // namespace

PickListForm::PickListForm(const char* logTag, std::span<const RequestType> requests, const PickScreen& screen)
    : LibraryListForm(logTag, requests, false), m_screen(screen)
{}

Kwd::result PickListForm::OnInitializing()
{
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    InitializePickScreen();
    return MakeListView(Kwd::Graphics::Rectangle(0, 0, 480, 576)) ? Kwd::E_SUCCESS : Kwd::E_FAILURE;
}

void PickListForm::InitializePickScreen()
{
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        header->SetTitleText(StringTable::Text(m_screen.title));
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        const StoreFormParts::FooterEntry items[] = {m_screen.pick, m_screen.cancel};
        StoreFormParts::AddFooterItems(*footer, items);
        footer->AddActionEventListener(*this);
        footer->SetItemEnabled(0, false);
    }
}

Kwd::result PickListForm::OnDraw()
{
    if (m_pListView == nullptr) {
        return Kwd::E_FAILURE;
    }
    PickList::DrawCountBar(*this, GetCheckedCount(), m_screen.counts, CountSuffix());
    return Kwd::E_SUCCESS;
}

void PickListForm::SetAllItemCheckedList(bool checked)
{
    if (m_pListView != nullptr) {
        PickList::SetAllItemCheckedList(*m_pListView, checked);
    }
}

int PickListForm::GetCheckedCount() const { return m_pListView != nullptr ? PickList::CheckedCount(*m_pListView) : 0; }

void PickListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int,
                                              Kwd::Ui::Controls::ListItemStatus status)
{
    PickList::FollowCheckInForm(*this, listView, index, status);
}

int AlbumTrackPickForm::GetItemCount()
{
    const Playlist* album = LibraryForm::SelectedAlbum();
    return (album != nullptr ? album->GetCount() : 0) + 1;
}

Kwd::Ui::Controls::ListItemBase* AlbumTrackPickForm::CreateItem(int index, int itemWidth)
{
    bool missingArt = false;
    Kwd::Ui::Controls::CustomItem* item = PickList::NewAlbumTrackRow(index, itemWidth, m_imageRenderers, missingArt);
    if (missingArt) {
        OnArtMissing(index - 1);
    }
    return item;
}

void AlbumTrackPickForm::RequestArt(int track)
{
    const MP3Info* info = LibraryForm::SelectedAlbumTrack(track);
    if (info != nullptr && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestImage(kPickArt, info->trackId, info->imageUrl1, false, track, -1, -1);
    }
}

void AlbumTrackPickForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
    if (type != REQUEST_IMAGE || data == nullptr || data->eImageType != kPickArt || data->iIndex < 0 ||
        data->iIndex >= static_cast<int>(m_imageRenderers.size()) || m_pListView == nullptr) {
        return;
    }
    const MP3Info* track = LibraryForm::SelectedAlbumTrack(data->iIndex);
    if (Bitmap* art = track != nullptr ? LibraryForm::CachedArt(*track) : nullptr) {
        m_imageRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(art);
        m_pListView->RefreshList(data->iIndex + 1, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}
