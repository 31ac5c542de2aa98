// What the buddy list's source files share: its colours and sizes, text lookup, and the
// store-list helpers.
#pragma once

#include <string>

#include "form_parts.h"
#include "imstore/im_types.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/graphics/geometry.h"
#include "kwd/graphics/font.h"

namespace im::buddylist {

inline const Kwd::Graphics::Color kWhite(255, 255, 255, 255);
inline const Kwd::Graphics::Color kBlue(119, 147, 210, 255);
inline const Kwd::Graphics::Color kGrey(144, 148, 159, 255);
inline constexpr int kRowHeight = 100;
inline constexpr int kGroupHeight = 32;
inline constexpr int kNameSize = 34;

using form_parts::Text;

// Unknown, invisible and offline: how every network's buddy shows as offline.
inline bool ShownAsOffline(int status) { return status == 0 || status == 6 || status == 7; }

template <typename T>
T* At(Kwd::Base::Collection::LinkedList* list, int index)
{
    return list != nullptr && index >= 0 && index < list->GetCount() ? static_cast<T*>(list->GetAt(index)) : nullptr;
}

// Whether the list holds that very record, by address alone (the record may be gone).
inline bool Holds(Kwd::Base::Collection::LinkedList* list, const void* record)
{
    for (int i = 0; list != nullptr && record != nullptr && i < list->GetCount(); ++i) {
        if (list->GetAt(i) == record) {
            return true;
        }
    }
    return false;
}

inline int TextWidth(const Kwd::Graphics::Font& font, const std::wstring& text)
{
    Kwd::Graphics::Dimension size;
    Kwd::Base::String s(text.c_str());
    font.GetTextExtent(s, s.GetLength(), size);
    return size.width;
}

}  // namespace im::buddylist
