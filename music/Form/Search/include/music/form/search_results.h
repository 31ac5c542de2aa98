#pragma once

#include <cstdint>
#include <vector>

#include "kwd/base/string.h"
#include "music/form/catalogue_pick_form.h"
#include "music/request/request_data.h"

// The search scopes, as the data manager's `m_searchKind` and the history record keep them.
enum SearchScope : std::uint8_t { SEARCH_SCOPE_ALBUMS = 0, SEARCH_SCOPE_ARTISTS = 1, SEARCH_SCOPE_TRACKS = 2 };

// The data manager's search results of one scope, read by their place in the service's order,
// and split the one way the search screen and its pick forms both show them.
namespace SearchResults {

int Count(std::uint8_t scope);
Kwd::Base::String IdAt(std::uint8_t scope, int position);
// What a result's row shows (an artist has no second line); false when its record is gone.
bool EntryAt(std::uint8_t scope, int position, PickEntry& entry);
// The picture kind of the scope's results: small album, artist or track pictures.
ImageType PictureType(std::uint8_t scope);

// The top results (title or name equal to the keyword, in any letter case) and the similar
// ones (every other result whose record is held), each in the service's order.
struct Groups {
    std::vector<int> top, similar;
    bool Empty() const { return top.empty() && similar.empty(); }
    // The position at a group's index; -1 outside the group.
    int PositionAt(int group, int index) const;
    // Where a position stands: its group (0 top, 1 similar) and index; false when in neither.
    bool Find(int position, int& group, int& index) const;
};
Groups Split(std::uint8_t scope, const Kwd::Base::String& keyword);

}  // namespace SearchResults
