#include "music/form/track_chart_pick_forms.h"

#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/my_album_batch.h"
#include "music/form/store_form_parts.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

namespace {

constexpr RequestType kTrackPickImageRequests[] = {REQUEST_IMAGE};

const Track* PickTrack(const String& id)
{
    return DataManager::ms_this != nullptr && !id.IsEmpty() ? DataManager::ms_this->GetTrack(id) : nullptr;
}

int TopTrackCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopTrackCount() : 0; }
String TopTrackIdAt(int i) { return DataManager::ms_this->GetTopTrackID(i); }
int ArtistTrackCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetArtistTopTrackCount() : 0; }
String ArtistTrackIdAt(int i) { return DataManager::ms_this->GetArtistTopTrackID(i); }

const PickFamily kTopTracks = {&TopTrackCount, &TopTrackIdAt, &TrackPickEntry, kTrackPickCover, kTrackPickCounts};
const PickFamily kArtistTracks = {&ArtistTrackCount, &ArtistTrackIdAt, &TrackPickEntry, kTrackPickCover,
                                  kTrackPickCounts};

}  // namespace

const PickList::CountTexts kTrackPickCounts = {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED",
                                               L"STR_SELECTION_COUNT_TRACK"};

bool TrackPickEntry(const String& id, PickEntry& entry)
{
    const Track* track = PickTrack(id);
    if (track == nullptr) {
        return false;
    }
    entry = {track->strTitle, track->strArtistName, track->strBitmapIdSmall, track->strImageSmall};
    return true;
}

BasketBatch::Item TracksToBasketForm::ItemOf(const String& id) const
{
    const Track* track = PickTrack(id);
    return {track != nullptr ? track->strReleaseId : String(), id};
}

TracksToMyAlbumForm::TracksToMyAlbumForm(const char* logTag, const PickFamily& family)
    : PickToMyAlbumForm(logTag, kTrackPickImageRequests, L"STR_ADD_TO_PLAYLIST", family)
{}

void TracksToMyAlbumForm::AddTracksToSelectedMyAlbum(int index)
{
    StoreFormParts::ShowProgress(this, this, kLoadingPopup);
    std::vector<StreamingMp3AddInfo> tracks;
    for (const String& id : CheckedIds()) {
        if (const Track* track = PickTrack(id)) {
            tracks.push_back(StoreFormParts::PreviewInfoOf(*track));
        }
    }
    FormManager& forms = *FormManager::ms_this;
    if (MyAlbumFill::TellWhenOverLimit(static_cast<int>(tracks.size()))) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        forms.HistoryBackFrom(*this);
        return;
    }
    StoreFormParts::CloseProgress(kLoadingPopup);
    String tooltip;
    // A failed write leaves no confirmation: the box told it, the tracks stay marked unsaved.
    if (MyAlbumFill::AddAndSave(index, tracks, tooltip)) {
        forms.SetTooltip(tooltip);
    }
    forms.HistoryBackFrom(*this);
}

TopTracksToMyAlbumForm::TopTracksToMyAlbumForm() : TracksToMyAlbumForm("TopTracksToMyAlbumForm", kTopTracks) {}
TopTracksToBasketForm::TopTracksToBasketForm()
    : TracksToBasketForm("TopTracksToBasketForm", kTopTracks, L"STR_TRACKS_NOT_ADDED_TO_BASKET", false)
{}
ArtistTopTracksToMyAlbumForm::ArtistTopTracksToMyAlbumForm()
    : TracksToMyAlbumForm("ArtistTopTracksToMyAlbumForm", kArtistTracks)
{}
ArtistTopTracksToBasketForm::ArtistTopTracksToBasketForm()
    : TracksToBasketForm("ArtistTopTracksToBasketForm", kArtistTracks, L"STR_TRACKS_NOT_ADDED_TO_BASKET", true)
{}

HistoryFormData* ArtistTopTracksToMyAlbumForm::CreateFormData() const
{
    HistoryFormData* record = TracksToMyAlbumForm::CreateFormData();
    record->artistId = DataManager::ms_this->GetCurrentArtistID();
    record->artistName = DataManager::ms_this->GetCurrentArtistName();
    return record;
}
