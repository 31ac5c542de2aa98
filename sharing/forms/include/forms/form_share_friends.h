#pragma once

#include <vector>

#include "content/web2mobile_content.h"
#include "forms/form_common.h"

namespace Vexel {

// The share-to-friends form (type 22): the contents chosen for sharing, kept for the class,
// sorted and without duplicates, at most the maximum the last clear set.
class FormShareFriends : public FormCommon {
public:
    static void ClearSelectedContents(int max);
    // False when the id is there already or the selection is full.
    static bool AddSelectedContents(const wchar_t* contentId);
    static const std::vector<Web2MobileContent::ID>& SelectedContents();
    static int MaxSelection();
};

}  // namespace Vexel
