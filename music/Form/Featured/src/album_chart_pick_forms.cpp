#include "music/form/album_chart_pick_forms.h"

#include "music/data/data_manager.h"

using Kwd::Base::String;

namespace {

constexpr RequestType kToMyAlbumRequests[] = {REQUEST_IMAGE, REQUEST_TRACK_TO_ADD_ALBUM};
}  // namespace

const PickList::CountTexts kAlbumPickCounts = {L"STR_NO_ALBUMS_SELECTED", L"STR_1_ALBUM_SELECTED",
                                               L"STR_ALBUMS_SELECTED"};

bool AlbumPickEntry(const String& id, PickEntry& entry)
{
    const Album* album =
        DataManager::ms_this != nullptr && !id.IsEmpty() ? DataManager::ms_this->GetAlbum(id) : nullptr;
    if (album == nullptr) {
        return false;
    }
    entry = {album->strTitle, album->strArtistName, album->strBitmapIdSmall, album->strImageSmall};
    return true;
}

namespace {

int TopAlbumCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopAlbumCount() : 0; }
String TopAlbumIdAt(int i) { return DataManager::ms_this->GetTopAlbumID(i); }
int NewReleaseCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetNewReleaseCount() : 0; }
String NewReleaseIdAt(int i) { return DataManager::ms_this->GetNewReleaseID(i); }
int FeaturedAlbumCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetFeaturedAlbumCount() : 0; }
String FeaturedAlbumIdAt(int i) { return DataManager::ms_this->GetFeaturedAlbumID(i); }

const PickFamily kTopAlbums = {&TopAlbumCount, &TopAlbumIdAt, &AlbumPickEntry, kAlbumPickCover, kAlbumPickCounts};
const PickFamily kNewReleases = {&NewReleaseCount, &NewReleaseIdAt, &AlbumPickEntry, kAlbumPickCover, kAlbumPickCounts};
const PickFamily kFeaturedAlbums = {&FeaturedAlbumCount, &FeaturedAlbumIdAt, &AlbumPickEntry, kAlbumPickCover,
                                    kAlbumPickCounts};

}  // namespace

AlbumsToBasketForm::AlbumsToBasketForm(const char* logTag, const PickFamily& family, bool countTicked)
    : PickToBasketForm(logTag, family, L"STR_ALBUMS_NOT_ADDED_TO_BASKET", countTicked)
{}

AlbumsToMyAlbumForm::AlbumsToMyAlbumForm(const char* logTag, const PickFamily& family)
    : PickToMyAlbumForm(logTag, kToMyAlbumRequests, L"STR_ADD_TO_PLAYLIST", family)
{}

Kwd::result AlbumsToMyAlbumForm::OnTerminating()
{
    m_batch.Clear();
    return PickToMyAlbumForm::OnTerminating();
}

void AlbumsToMyAlbumForm::AddAlbumsToSelectedMyAlbum(int index) { m_batch.Start(*this, index, CheckedIds()); }

bool AlbumsToMyAlbumForm::OnOwnCompleted(RequestType type, RequestData* data)
{
    if (type != REQUEST_TRACK_TO_ADD_ALBUM) {
        return false;
    }
    if (data != nullptr) {
        m_batch.OnTracksArrived();
    }
    return true;
}

bool AlbumsToMyAlbumForm::OnOwnError(RequestType type, RequestError)
{
    if (type != REQUEST_TRACK_TO_ADD_ALBUM) {
        return false;
    }
    m_batch.OnTracksFailed();
    return true;
}

TopAlbumsToMyAlbumForm::TopAlbumsToMyAlbumForm() : AlbumsToMyAlbumForm("TopAlbumsToMyAlbumForm", kTopAlbums) {}
TopAlbumsToBasketForm::TopAlbumsToBasketForm() : AlbumsToBasketForm("TopAlbumsToBasketForm", kTopAlbums) {}
NewReleasesToMyAlbumForm::NewReleasesToMyAlbumForm() : AlbumsToMyAlbumForm("NewReleasesToMyAlbumForm", kNewReleases) {}
NewReleasesToBasketForm::NewReleasesToBasketForm() : AlbumsToBasketForm("NewReleasesToBasketForm", kNewReleases) {}
FeaturedAlbumsToMyAlbumForm::FeaturedAlbumsToMyAlbumForm()
    : AlbumsToMyAlbumForm("FeaturedAlbumsToMyAlbumForm", kFeaturedAlbums)
{}
FeaturedAlbumsToBasketForm::FeaturedAlbumsToBasketForm()
    : AlbumsToBasketForm("FeaturedAlbumsToBasketForm", kFeaturedAlbums)
{}
