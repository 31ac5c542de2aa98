// The Long values of an object list as a vector, for comparing in a test.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/object_list.h"

namespace yx::test {

// -1 stands for an element that is not a Long.
inline std::vector<int64_t> longs(const YxObjectList& list)
{
    std::vector<int64_t> out;
    for (uint32_t i = 0; i < list.getSize(); ++i)
        out.push_back(list.getLongAt(i, -1));
    return out;
}

}  // namespace yx::test
