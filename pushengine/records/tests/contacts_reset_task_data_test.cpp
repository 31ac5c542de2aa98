#include <gtest/gtest.h>

#include <vector>

#include "yx/records/contacts_reset_task_data.h"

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

}  // namespace
