#include <gtest/gtest.h>

#include <vector>

#include "yx/records/contacts_reset_task_data.h"
#include "yx/testing/failing_allocator.h"

namespace {

using Data = YxCommonClientContactsResetTaskData;

TEST(ContactsResetTaskData, TheLocalContactsGoFirstThenTheSmallestAccount)
{
    struct Case {
        std::vector<uint8_t> pending;
        uint8_t next;
    };
    const Case cases[] = {
        {{}, 254}, {{7, 3}, 3}, {{7, 254, 3}, 254}, {{255}, 255}, {{254}, 254},
    };
    for (const Case& c : cases) {
        Data data;
        for (uint8_t account : c.pending)
            data.setState(account, Yx_CONTACTS_RESET_REQUESTED);
        EXPECT_EQ(data.getNextAccountPendingReset(), c.next) << c.pending.size() << " pending";
        EXPECT_EQ(data.hasAccountPendingReset(), !c.pending.empty());
    }
}

TEST(ContactsResetTaskData, AnAbsentAccountReadsItsDefaults)
{
    Data data;
    EXPECT_EQ(data.getState(9), Yx_CONTACTS_RESET_REQUESTED);
    EXPECT_EQ(data.getIndex(9), 0);
    EXPECT_FALSE(data.getDeleteData(9));
    EXPECT_FALSE(data.getStartSyncWhenFinished(9));
    const YxArrayMap tags = data.getTagMap(9);
    ASSERT_FALSE(tags.isNull());
    EXPECT_EQ(tags.getCount(), 0);
    EXPECT_TRUE(data.getContactIdList(9).isNull());
    EXPECT_FALSE(data.isResetPendingForAccount(9));
}

TEST(ContactsResetTaskData, OneSetterMakesTheEntryAndKeepsTheOtherValues)
{
    Data data;
    data.setState(5, Yx_CONTACTS_RESET_IN_PROGRESS);
    EXPECT_TRUE(data.isResetPendingForAccount(5));
    EXPECT_FALSE(data.getDeleteData(5));
    // An entry without a tag map or id list reads them as null, unlike an absent account.
    EXPECT_TRUE(data.getTagMap(5).isNull());
    EXPECT_TRUE(data.getContactIdList(5).isNull());

    data.setDeleteData(5, true);
    data.setStartSyncWhenFinished(5, true);
    data.setIndex(5, 42);
    EXPECT_EQ(data.getState(5), Yx_CONTACTS_RESET_IN_PROGRESS);
    EXPECT_TRUE(data.getDeleteData(5));
    EXPECT_TRUE(data.getStartSyncWhenFinished(5));
    EXPECT_EQ(data.getIndex(5), 42);
    EXPECT_FALSE(data.getDeleteData(6));
}

TEST(ContactsResetTaskData, TheStateIsReadAsEightBits)
{
    Data data;
    data.setState(1, Yx_CONTACTS_RESET_FINISHED);
    YxIntArrayMap entry = data.getIntArrayMap(1);
    entry.putInt(0, 0x102);
    EXPECT_EQ(data.getState(1), Yx_CONTACTS_RESET_FINISHED);
}

TEST(ContactsResetTaskData, ChangesLandInTheTasksOwnDataAndListsAreShared)
{
    YxIntArrayMap requestData;
    Data view(requestData);
    YxObjectList ids;
    ids.addLong(11);
    view.setContactIdList(254, ids);
    ids.addLong(12);

    const Data again(requestData);
    EXPECT_TRUE(again.isResetPendingForAccount(254));
    EXPECT_EQ(again.getContactIdList(254).getSize(), 2u);
}

TEST(ContactsResetTaskData, RemovingTheLastAccountLeavesNothingPending)
{
    Data data;
    data.setState(3, Yx_CONTACTS_RESET_REQUESTED);
    data.setState(7, Yx_CONTACTS_RESET_REQUESTED);
    data.removeAccount(3);
    data.removeAccount(4);
    EXPECT_EQ(data.getNextAccountPendingReset(), 7);
    data.removeAccount(7);
    EXPECT_FALSE(data.hasAccountPendingReset());
}

TEST(ContactsResetTaskData, ANullRequestReadsAsNothingPending)
{
    Data data{YxObject()};
    EXPECT_FALSE(data.hasAccountPendingReset());
    EXPECT_EQ(data.getNextAccountPendingReset(), 254);
    EXPECT_FALSE(data.isResetPendingForAccount(254));
    EXPECT_EQ(data.getState(254), Yx_CONTACTS_RESET_REQUESTED);
    data.removeAccount(254);
}

// Short of memory at any step, a setter answers false or stores its value; what answered
// true reads back, and an account's earlier value is never lost. A request whose map could
// not be made takes nothing.
TEST(ContactsResetTaskData, ARefusedAllocationAtAnyStepOfASetterIsAnsweredFalse)
{
    struct Case {
        const char* name;
        bool (*set)(Data&, uint8_t);
        bool (*isSet)(const Data&, uint8_t);
    };
    const Case cases[] = {
        {"state", [](Data& d, uint8_t a) { return d.setState(a, Yx_CONTACTS_RESET_FINISHED); },
         [](const Data& d, uint8_t a) { return d.getState(a) == Yx_CONTACTS_RESET_FINISHED; }},
        {"index", [](Data& d, uint8_t a) { return d.setIndex(a, 41); },
         [](const Data& d, uint8_t a) { return d.getIndex(a) == 41; }},
        {"delete data", [](Data& d, uint8_t a) { return d.setDeleteData(a, true); },
         [](const Data& d, uint8_t a) { return d.getDeleteData(a); }},
        {"start sync", [](Data& d, uint8_t a) { return d.setStartSyncWhenFinished(a, true); },
         [](const Data& d, uint8_t a) { return d.getStartSyncWhenFinished(a); }},
    };
    for (const Case& c : cases)
        for (const uint8_t account : {uint8_t{254}, uint8_t{7}}) {
            int answeredFalse = 0;
            for (int64_t step = 0; step < 8; ++step) {
                Data data;
                ASSERT_TRUE(data.setIndex(3, 9));
                ASSERT_TRUE(data.setStartSyncWhenFinished(account, false));
                yx::testing::resetAllocationCount();
                yx::testing::failAllocationsFrom(step);
                const bool stored = c.set(data, account);
                yx::testing::allowAllocations();
                answeredFalse += stored ? 0 : 1;
                EXPECT_EQ(c.isSet(data, account), stored) << c.name << ", allocation " << step << " refused";
                EXPECT_EQ(data.getIndex(3), 9) << c.name << ", allocation " << step << " refused";
                EXPECT_TRUE(data.isResetPendingForAccount(account)) << c.name << ", allocation " << step;
            }
            EXPECT_GT(answeredFalse, 0) << c.name;
        }
    yx::testing::failAllocationsFrom(0);
    Data unmade;
    yx::testing::allowAllocations();
    ASSERT_TRUE(unmade.isNull());
    EXPECT_FALSE(unmade.setState(254, Yx_CONTACTS_RESET_REQUESTED));
    EXPECT_FALSE(unmade.hasAccountPendingReset());
}

}  // namespace
