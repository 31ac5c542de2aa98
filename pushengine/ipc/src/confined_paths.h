// Where a path a client names may lead: below one of the folders a command serves, by
// components none of which is empty, "." or "..", so that no spelling climbs out of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "yx/base/string.h"

namespace yx::ipc {

// Roots are spelled without a trailing '/' ("/Media"). With `rootItself` the root names
// itself; a trailing '/' is refused either way.
bool liesWithin(const YxString& path, const std::u16string_view* roots, size_t count, bool rootItself);
inline bool liesWithin(const YxString& path, std::initializer_list<std::u16string_view> roots, bool rootItself)
{
    return liesWithin(path, roots.begin(), roots.size(), rootItself);
}

}  // namespace yx::ipc
