// The sync map's files are all named from one path prefix, the service's data folder.
#pragma once

#include <string>

#include "yx/base/string.h"

inline YxString yxPrefixedPath(const YxString& prefix, const char16_t* name)
{
    YxString path;
    path.assign(prefix);
    path.append(name, static_cast<int32_t>(std::char_traits<char16_t>::length(name)));
    return path;
}
