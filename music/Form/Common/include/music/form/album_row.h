#pragma once

#include "kwd/ui/controls/list_item.h"
#include "music/data/records.h"

// An album's row of 100 in the store's lists: its small cover (the loading picture until it is
// downloaded, left out without either) at the left, its title over its artist's name.
void AddAlbumRowElements(Kwd::Ui::Controls::CustomItem& item, const Album& album, int coverElement, int titleElement,
                         int artistElement);
