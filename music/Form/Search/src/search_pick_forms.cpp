#include "music/form/search_pick_forms.h"

#include <memory>
#include <vector>

#include "music/data/data_manager.h"
#include "music/form/search_results.h"

using Kwd::Base::String;

namespace {

constexpr const char* kSearchPickTag = "SearchAddForm";

// The ids of the two groups, taken once: a search answered meanwhile must not move the rows
// under the user's ticks.
struct SearchPickIds {
    std::vector<String> top, similar;
};

String IdIn(const std::vector<String>& ids, int index)
{
    return index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : String();
}

PickFamily SearchFamily(std::uint8_t scope, bool (*entry)(const String&, PickEntry&), ImageType cover,
                        const PickList::CountTexts& counts)
{
    auto ids = std::make_shared<SearchPickIds>();
    const DataManager* data = DataManager::ms_this;
    const SearchResults::Groups groups =
        SearchResults::Split(scope, data != nullptr ? data->GetSearchText() : String());
    for (int position : groups.top) {
        ids->top.push_back(SearchResults::IdAt(scope, position));
    }
    for (int position : groups.similar) {
        ids->similar.push_back(SearchResults::IdAt(scope, position));
    }
    // A row whose record went has no id: it is neither sent nor counted.
    auto held = [entry](const String& id) {
        PickEntry unused;
        return !id.IsEmpty() && entry(id, unused) ? id : String();
    };
    return {[ids] { return static_cast<int>(ids->top.size()); },
            [ids, held](int i) { return held(IdIn(ids->top, i)); },
            entry,
            cover,
            counts,
            [ids] { return static_cast<int>(ids->similar.size()); },
            [ids, held](int i) { return held(IdIn(ids->similar, i)); }};
}

PickFamily SearchTracks()
{
    return SearchFamily(SEARCH_SCOPE_TRACKS, &TrackPickEntry, kTrackPickCover, kTrackPickCounts);
}
PickFamily SearchAlbums()
{
    return SearchFamily(SEARCH_SCOPE_ALBUMS, &AlbumPickEntry, kAlbumPickCover, kAlbumPickCounts);
}

}  // namespace

SearchTrackToMyAlbumForm::SearchTrackToMyAlbumForm() : TracksToMyAlbumForm(kSearchPickTag, SearchTracks()) {}
SearchTrackToBasketForm::SearchTrackToBasketForm()
    : TracksToBasketForm(kSearchPickTag, SearchTracks(), L"STR_TRACKS_NOT_ADDED_TO_BASKET", true)
{}
SearchAlbumToMyAlbumForm::SearchAlbumToMyAlbumForm() : AlbumsToMyAlbumForm(kSearchPickTag, SearchAlbums()) {}
SearchAlbumToBasketForm::SearchAlbumToBasketForm() : AlbumsToBasketForm(kSearchPickTag, SearchAlbums(), true) {}
