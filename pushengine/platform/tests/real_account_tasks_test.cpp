// The platform's mail tasks over a real account and its mail service: the stores come from the
// account's active sync service, as on the phone.
#include "api_fixture.h"
#include "yx/api/settings_api.h"
#include "yx/platform/common_task_processor.h"

using namespace yx::test;

namespace {

class RealAccountTasks : public ApiTest {
protected:
    RealAccountTasks() : ApiTest(false) {}
};

TEST_F(RealAccountTasks, AMessageDeletedOnThePhoneReachesTheMailServicesDatabase)
{
    YxClientAccountImpl* owner = account();
    ASSERT_NE(activate(owner, kMail), nullptr);
    platform.take();
    ui([&] {
        YxCommonClientTaskProcessor processor(context.get());
        const uint8_t mine = owner->getAccountId();
        for (uint8_t id : {mine, static_cast<uint8_t>(mine + 1)}) {
            const uint32_t task = processor.addLocalAsyncTask(
                YxCommonClientTaskProcessor::kDeletedMessageTask,
                YxCommonClientMessageSoftDeleteTaskData(id, YxString(u"000000000000002A")), 600000, false);
            processor.processTask(processor.getLocalAsyncTask(task));
            EXPECT_EQ(processor.getLocalAsyncTask(task), nullptr);
        }
    });
    EXPECT_EQ(platform.take(), std::vector<std::string>{"deleted 42"}) << "only the account that has the service";
}

// An engine account's reset that syncs when done lets the server send its updates again at
// the end: the account's contacts setting 4 goes back to false.
TEST_F(RealAccountTasks, AContactsResetReleasesTheServersUpdatesAtItsEnd)
{
    YxClientAccountImpl* owner = account();
    ASSERT_NE(activate(owner, 0x102), nullptr);
    const uint8_t id = owner->getAccountId();
    ui([&] {
        ASSERT_EQ(YxSettingsSetValue(context.get(), id, 0x102, 4, YxBoolean(true), true), yx::kOk);
        YxCommonClientTaskProcessor processor(context.get());
        YxCommonClientContactsResetTaskData data;
        data.setState(id, Yx_CONTACTS_RESET_REQUESTED);
        data.setStartSyncWhenFinished(id, true);
        for (int run = 0; run < 3; ++run)
            processor.processRemoteContactsDataResetTask(data);
        EXPECT_FALSE(data.isResetPendingForAccount(id));
        YxObject hold;
        YxSettingsGetValue(context.get(), id, 0x102, 4, hold);
        ASSERT_EQ(hold.getType(), YX_TYPE_BOOLEAN);
        EXPECT_FALSE(YxBoolean(hold).getValue());
    });
}

}  // namespace
