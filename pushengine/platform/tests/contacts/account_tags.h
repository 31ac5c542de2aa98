// Tag maps written and read as lists of account ids.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "yx/core/contact_account_tag_map.h"

namespace yx::test {

inline std::vector<int> accounts(const YxContactAccountTagMap& tags)
{
    std::vector<int> out;
    for (uint32_t i = 0; i < tags.getNumAccounts(); ++i)
        out.push_back(tags.getAccountAt(i));
    return out;
}

inline YxContactAccountTagMap tagged(std::initializer_list<uint8_t> ids)
{
    YxContactAccountTagMap tags;
    for (uint8_t id : ids)
        EXPECT_EQ(tags.addAccount(id), yx::kOk);
    return tags;
}

}  // namespace yx::test
