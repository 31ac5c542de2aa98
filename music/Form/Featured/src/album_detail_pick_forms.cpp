#include "music/form/album_detail_pick_forms.h"

#include "music/data/data_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"

using Kwd::Base::String;

namespace {

// The album's own cover is asked with this index; the similar albums' by their place.
constexpr int kOwnCoverIndex = -1;

DataManager* PickData() { return DataManager::ms_this; }
int LoadedTracks() { return PickData() != nullptr ? PickData()->GetTrackCountUnderAlbum() : 0; }
String LoadedTrackIdAt(int i) { return PickData()->GetTrackIDUnderAlbum(i); }
int LoadedSimilar() { return PickData() != nullptr ? PickData()->GetSimilarAlbumCount() : 0; }
String LoadedSimilarIdAt(int i) { return PickData()->GetSimilarAlbumID(i); }

const Album* CurrentAlbum()
{
    return PickData() != nullptr ? PickData()->GetAlbum(PickData()->GetCurrentAlbumID()) : nullptr;
}

const Track* PickedTrack(const String& id)
{
    return PickData() != nullptr && !id.IsEmpty() ? PickData()->GetTrack(id) : nullptr;
}

// Every track row shows the album's own cover (the loading picture while it is not held).
bool AlbumTrackEntry(const String& id, PickEntry& entry)
{
    const Track* track = PickedTrack(id);
    if (track == nullptr) {
        return false;
    }
    const Album* album = CurrentAlbum();
    entry = {track->strTitle, track->strArtistName, album != nullptr ? album->strBitmapIdSmall : String(),
             album != nullptr ? album->strImageSmall : String()};
    return true;
}

constexpr PickList::CountTexts kItemCounts = {L"STR_NO_ITEMS_SELECTED", L"STR_1_ITEM_SELECTED", L"STR_ITEM_SELECTED"};

const PickFamily kAlbumDetailPicks = {&LoadedTracks, &LoadedTrackIdAt, &AlbumTrackEntry,   kAlbumPickCover,
                                      kItemCounts,   &LoadedSimilar,   &LoadedSimilarIdAt, &AlbumPickEntry};

bool CoverHeld(const Album& album)
{
    return ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty() &&
           ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall) != nullptr;
}

// The album's cover once for all its track rows, then each similar album's.
void RequestAlbumDetailCovers()
{
    RequestManager* requests = RequestManager::ms_this;
    if (requests == nullptr) {
        return;
    }
    if (const Album* album = CurrentAlbum(); album != nullptr && !CoverHeld(*album)) {
        requests->RequestImage(kAlbumPickCover, album->strId, album->strImageSmall, false, kOwnCoverIndex, -1, -1);
    }
    for (int i = 0; i < LoadedSimilar(); ++i) {
        const Album* album = PickData()->GetSimilarAlbum(i);
        if (album != nullptr && !CoverHeld(*album)) {
            requests->RequestImage(kAlbumPickCover, album->strId, album->strImageSmall, false, i, -1, -1);
        }
    }
}

// Row 0 selects all; the track rows follow, then the similar albums.
std::vector<int> RowsOfCover(int index)
{
    std::vector<int> rows;
    if (index < 0) {
        for (int i = 0; i < LoadedTracks(); ++i) {
            rows.push_back(i + 1);
        }
    } else if (index < LoadedSimilar()) {
        rows.push_back(LoadedTracks() + index + 1);
    }
    return rows;
}

}  // namespace

// Form 26.

AlbumDetailToMyAlbumForm::AlbumDetailToMyAlbumForm()
    : AlbumsToMyAlbumForm("AlbumDetailToMyAlbumForm", kAlbumDetailPicks)
{}

HistoryFormData* AlbumDetailToMyAlbumForm::CreateFormData() const
{
    HistoryFormData* record = AlbumsToMyAlbumForm::CreateFormData();
    if (PickData() != nullptr) {
        record->albumId = PickData()->GetCurrentAlbumID();
    }
    return record;
}

void AlbumDetailToMyAlbumForm::RequestImage() { RequestAlbumDetailCovers(); }

void AlbumDetailToMyAlbumForm::OnCoverArrived(int index)
{
    for (int row : RowsOfCover(index)) {
        RefreshRow(row);
    }
}

void AlbumDetailToMyAlbumForm::AddTracksNSimilarAlbumToSelectedMyAlbum(int index)
{
    // The ticked tracks are held already; only the similar albums' tracks are asked for.
    std::vector<StreamingMp3AddInfo> tracks;
    std::vector<String> albums;
    for (const PickedEntry& entry : CheckedEntries()) {
        if (entry.second) {
            albums.push_back(entry.id);
        } else if (const Track* track = PickedTrack(entry.id)) {
            tracks.push_back(StoreFormParts::PreviewInfoOf(*track));
        }
    }
    Batch().Start(*this, index, albums, std::move(tracks));
}

// Form 27.

AlbumDetailToBasketForm::AlbumDetailToBasketForm()
    : PickToBasketForm("AlbumDetailToBasketForm", kAlbumDetailPicks, L"STR_ITEMS_NOT_ADDED_TO_BASKET", true)
{}

void AlbumDetailToBasketForm::RequestImage() { RequestAlbumDetailCovers(); }

void AlbumDetailToBasketForm::OnCoverArrived(int index)
{
    for (int row : RowsOfCover(index)) {
        RefreshRow(row);
    }
}

BasketBatch::Item AlbumDetailToBasketForm::ItemOf(const String& trackId) const
{
    const Track* track = PickedTrack(trackId);
    return {track != nullptr ? track->strReleaseId : String(), trackId};
}

BasketBatch::Item AlbumDetailToBasketForm::ItemOfEntry(const PickedEntry& entry) const
{
    return entry.second ? BasketBatch::Item{entry.id, String()} : ItemOf(entry.id);
}
