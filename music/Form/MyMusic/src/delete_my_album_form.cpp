#include "music/form/delete_my_album_form.h"

#include "kwd/ui/controls/list_item.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/pick_list.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

int AlbumCount() { return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetMyAlbumCount() : 0; }

}  // namespace

DeleteMyAlbumForm::DeleteMyAlbumForm()
    : PickListForm("DeleteMyAlbumForm", {},
                   {L"STR_SELECTION_DELETE_TITLE",
                    {ACTION_DELETE, L"STR_SELECTION_DELETE_TITLE"},
                    {ACTION_CANCEL, L"STR_CANCEL"},
                    {L"STR_NO_PLAYLISTS_SELECTED", L"STR_1_PLAYLIST_SELECTED", L"STR_PLAYLISTS_SELECTED"}})
{}

int DeleteMyAlbumForm::GetItemCount() { return AlbumCount() + 1; }

Kwd::Ui::Controls::ListItemBase* DeleteMyAlbumForm::CreateItem(int index, int itemWidth)
{
    std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(PickList::NewItem(itemWidth));
    if (!item) {
        return nullptr;
    }
    if (index == 0) {
        PickList::AddSelectAll(*item);
        return item.release();
    }
    // Newest first, as the my-music tab lists them.
    const Playlist* album = MusicPlayer::ms_this->GetMyAlbum(AlbumCount() - index);
    if (album == nullptr) {
        return item.release();
    }
    if (const Kwd::Graphics::Bitmap* art = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS")) {
        item->AddElement(Rectangle(8, 2, 96, 96), PickList::ELEMENT_ART, *art);
    }
    PickList::AddLines(*item, album->name,
                       StoreText::Fill(StringTable::Text(L"STR_RECENT_PLAYED_TRACKS_DESCRIPTION"),
                                       {StoreText::Number(album->GetCount())}, kDescriptionLimit));
    return item.release();
}

void DeleteMyAlbumForm::DeleteChecked()
{
    if (!LibraryForm::RoomToChangeAlbums()) {
        return;
    }
    // Rows list the albums newest first: higher places go first and the rest stay valid.
    const int count = AlbumCount();
    for (int row = 1; row <= count; ++row) {
        if (m_pListView->IsItemChecked(row)) {
            MusicPlayer::ms_this->DeleteMyAlbum(count - row);
        }
    }
    LibraryForm::SaveAlbums();
    FormManager::ms_this->HistoryBack();
}

void DeleteMyAlbumForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    } else if (actionId == ACTION_DELETE && m_pListView != nullptr && MusicPlayer::ms_this != nullptr) {
        DeleteChecked();
    }
}
