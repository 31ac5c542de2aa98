#include "forms/form_share_friends.h"

#include <algorithm>

namespace Vexel {

namespace {

std::vector<Web2MobileContent::ID>& Selection()
{
    static std::vector<Web2MobileContent::ID> selection;
    return selection;
}

int gMaxSelection = 0;

}  // namespace

void FormShareFriends::ClearSelectedContents(int max)
{
    Selection().clear();
    gMaxSelection = max;
}

bool FormShareFriends::AddSelectedContents(const wchar_t* contentId)
{
    if (!contentId) {
        return false;
    }
    auto& selection = Selection();
    const Web2MobileContent::ID id{Kwd::Base::String(contentId)};
    const auto at = std::lower_bound(selection.begin(), selection.end(), id);
    if ((at != selection.end() && !(id < *at)) || static_cast<int>(selection.size()) >= gMaxSelection) {
        return false;
    }
    selection.insert(at, id);
    return true;
}

const std::vector<Web2MobileContent::ID>& FormShareFriends::SelectedContents() { return Selection(); }

int FormShareFriends::MaxSelection() { return gMaxSelection; }

}  // namespace Vexel
