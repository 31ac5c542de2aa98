#include "music/form/search_results.h"

#include <algorithm>

#include "music/data/data_manager.h"

using Kwd::Base::String;

namespace SearchResults {

int Count(std::uint8_t scope)
{
    const DataManager* data = DataManager::ms_this;
    if (data == nullptr) {
        return 0;
    }
    switch (scope) {
        case SEARCH_SCOPE_ALBUMS: return data->GetSearchAlbumCount();
        case SEARCH_SCOPE_ARTISTS: return data->GetSearchArtistCount();
        case SEARCH_SCOPE_TRACKS: return data->GetSearchTrackCount();
        default: return 0;
    }
}

String IdAt(std::uint8_t scope, int position)
{
    const DataManager* data = DataManager::ms_this;
    if (data == nullptr) {
        return String();
    }
    switch (scope) {
        case SEARCH_SCOPE_ALBUMS: return data->GetSearchAlbumID(position);
        case SEARCH_SCOPE_ARTISTS: return data->GetSearchArtistID(position);
        case SEARCH_SCOPE_TRACKS: return data->GetSearchTrackID(position);
        default: return String();
    }
}

bool EntryAt(std::uint8_t scope, int position, PickEntry& entry)
{
    const DataManager* data = DataManager::ms_this;
    if (data == nullptr) {
        return false;
    }
    if (scope == SEARCH_SCOPE_ALBUMS) {
        const Album* album = data->GetSearchAlbum(position);
        if (album != nullptr) {
            entry = {album->strTitle, album->strArtistName, album->strBitmapIdSmall, album->strImageSmall};
        }
        return album != nullptr;
    }
    if (scope == SEARCH_SCOPE_ARTISTS) {
        const Artist* artist = data->GetSearchArtist(position);
        if (artist != nullptr) {
            entry = {artist->strName, String(), artist->strBitmapIdSmall, artist->strImageSmall};
        }
        return artist != nullptr;
    }
    const Track* track = scope == SEARCH_SCOPE_TRACKS ? data->GetSearchTrack(position) : nullptr;
    if (track != nullptr) {
        entry = {track->strTitle, track->strArtistName, track->strBitmapIdSmall, track->strImageSmall};
    }
    return track != nullptr;
}

ImageType PictureType(std::uint8_t scope)
{
    switch (scope) {
        case SEARCH_SCOPE_ARTISTS: return static_cast<ImageType>(7);
        case SEARCH_SCOPE_TRACKS: return static_cast<ImageType>(4);
        default: return static_cast<ImageType>(1);
    }
}

int Groups::PositionAt(int group, int index) const
{
    const std::vector<int>* list = group == 0 ? &top : group == 1 ? &similar : nullptr;
    return list != nullptr && index >= 0 && index < static_cast<int>(list->size())
               ? (*list)[static_cast<std::size_t>(index)]
               : -1;
}

bool Groups::Find(int position, int& group, int& index) const
{
    const std::vector<int>* lists[] = {&top, &similar};
    for (int g = 0; g < 2; ++g) {
        const auto found = std::find(lists[g]->begin(), lists[g]->end(), position);
        if (found != lists[g]->end()) {
            group = g;
            index = static_cast<int>(found - lists[g]->begin());
            return true;
        }
    }
    return false;
}

Groups Split(std::uint8_t scope, const String& keyword)
{
    Groups groups;
    String key = keyword;
    key.ToLowerCase();
    PickEntry entry;
    for (int i = 0; i < Count(scope); ++i) {
        if (!EntryAt(scope, i, entry)) {
            continue;
        }
        entry.title.ToLowerCase();
        (entry.title == key ? groups.top : groups.similar).push_back(i);
    }
    return groups;
}

}  // namespace SearchResults
