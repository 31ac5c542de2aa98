// What a sheet name may be: a workbook whose sheet name is longer, or holds one of the
// refused characters, does not open in other readers. Header only: the sheet frame and the
// user interface (which links none of the sheet's code) judge a name by the same rule.
#pragma once

#include <cstddef>
#include <string_view>

namespace xlsSheetName {

// The longest name, in UTF-16 units.
constexpr std::size_t kMostUnits = 31;
constexpr std::u16string_view kRefused = u":\\/?*[]";

constexpr bool IsRefused(char16_t unit) { return kRefused.find(unit) != std::u16string_view::npos; }

// Whether the `count` UTF-16 units at `units` make a name a sheet takes: one unit at least,
// kMostUnits at most, none refused.
template <typename Unit>
constexpr bool Takes(const Unit* units, std::size_t count)
{
    if (count == 0 || count > kMostUnits) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (IsRefused(static_cast<char16_t>(units[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace xlsSheetName
