#include "yx/core/contact_account_tag_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "account_tags.h"
#include "yx/core/client_context.h"

// The engine's own factory, which the platform's adapters bring in and these tests never run.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace {

using yx::test::accounts;
using yx::test::tagged;

TEST(ContactAccountTagMap, AddsOnceInOrderAndRemovesEveryCopy)
{
    YxContactAccountTagMap tags = tagged({3, 5});
    const YxContactAccountTagMap before = tags;  // shares the data as it was
    ASSERT_EQ(tags.addAccount(7), yx::kOk);
    ASSERT_EQ(tags.addAccount(5), yx::kOk);
    EXPECT_EQ(accounts(tags), (std::vector<int>{3, 5, 7}));
    ASSERT_EQ(tags.removeAccount(3), yx::kOk);
    EXPECT_EQ(accounts(tags), (std::vector<int>{5, 7}));
    EXPECT_EQ(accounts(before), (std::vector<int>{3, 5}));  // only this handle changed
    EXPECT_TRUE(tags.hasAccount(7));
    EXPECT_FALSE(tags.hasAccount(3));
    ASSERT_EQ(tags.removeAccount(9), yx::kOk);
    EXPECT_EQ(accounts(tags), (std::vector<int>{5, 7}));

    // Stored data with a repeated id (written by hand or by an older engine) loses every copy.
    const unsigned char repeated[] = {4, 8, 4, 4};
    YxContactAccountTagMap read(YxBlob(repeated, sizeof repeated));
    ASSERT_EQ(read.removeAccount(4), yx::kOk);
    EXPECT_EQ(accounts(read), (std::vector<int>{8}));
    ASSERT_EQ(read.removeAccount(8), yx::kOk);
    EXPECT_FALSE(read.hasAnyAccount());
}

TEST(ContactAccountTagMap, WithoutDataItHasNoAccounts)
{
    const YxContactAccountTagMap none;
    EXPECT_EQ(none.getNumAccounts(), 0U);
    EXPECT_FALSE(none.hasAnyAccount());
    EXPECT_FALSE(none.hasAccount(0));
    YxContactAccountTagMap fromNull{YxObject()};
    ASSERT_EQ(fromNull.removeAccount(1), yx::kOk);
    ASSERT_EQ(fromNull.addAccount(0), yx::kOk);
    EXPECT_EQ(accounts(fromNull), (std::vector<int>{0}));
}

}  // namespace
