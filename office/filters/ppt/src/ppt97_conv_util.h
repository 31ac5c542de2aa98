// What the converter's files share: the items of its vectors deleted (the vectors only hold
// them).
#pragma once

#include "ebase/bgvector.h"

namespace ppt97conv {

// Placeholder types the conversion names.
constexpr int kMasterTitlePlaceholder = 1;
constexpr int kMasterBodyPlaceholder = 2;
constexpr int kNotesSlideImagePlaceholder = 11;
constexpr int kNotesTextPlaceholder = 12;
constexpr int kBodyPlaceholder = 14;
constexpr int kObjectPlaceholder = 19;
constexpr int kTableCellPlaceholder = 21;

template <class T>
void DeleteAll(BVector<T>& items)
{
    for (uint32_t i = 0; i < items.size(); ++i) {
        delete items.at(i);
    }
    items.clear();
}

}  // namespace ppt97conv
