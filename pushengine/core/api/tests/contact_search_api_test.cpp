// The contact search calls over a real account's contact search service: the task a find queues
// (the default result fields, or the caller's), the details task's ids, and a task that waits
// unsent on the virtual clock while the account's end point is down. The
// response's bounds are checked on the service's own reader.
#include <gtest/gtest.h>

#include <set>

#include "api_fixture.h"
#include "yx/api/contact_search_api.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/records/contact_search.h"

namespace yx::test {
namespace {

using Search = YxClientContactSearchService;

class ContactSearchApi : public ApiTest {
protected:
    void SetUp() override
    {
        YxClientAccountImpl* owner = account();
        ui([&] { EXPECT_EQ(owner->setServiceState(Search::kServiceId, 1), yx::kOk); });
        settle();
        settle();
        ui([&] { service = dynamic_cast<Search*>(owner->getActiveServiceById(Search::kServiceId)); });
        ASSERT_NE(service, nullptr);
    }
    std::set<int32_t> keysOf(const YxIntArrayMap& map)
    {
        std::set<int32_t> keys;
        for (int32_t i = 0; i < map.getCount(); ++i)
            keys.insert(map.getKeyAt(i));
        return keys;
    }
    Search* service = nullptr;
};

TEST_F(ContactSearchApi, AFindQueuesTheDefaultResultFieldsOrTheCallers)
{
    ui([&] {
        YxIntArrayMap none;
        ASSERT_EQ(YxContactSearchFindContact(service, YxString(u"lee"), YxContact(), none), yx::kOk);
        const std::set<int32_t> defaults{0x102001, 0x102004, 0x102005};
        EXPECT_EQ(keysOf(none), defaults);
        YxClientTask* task = service->getTaskByType(Search::kSearchTask, Yx_TASK_STATE_NONE);
        ASSERT_NE(task, nullptr);
        const YxClientContactSearchTaskParams params(task->getTaskRequestData());
        EXPECT_EQ(utf8(params.getSearchString()), "lee");
        EXPECT_EQ(keysOf(params.getResultFields()), defaults);

        YxIntArrayMap mine;
        mine.putInt(0x102013, 0);
        ASSERT_EQ(YxContactSearchFindContact(service, YxString(u"kim"), YxContact(), mine), yx::kOk);
        EXPECT_EQ(keysOf(mine), std::set<int32_t>{0x102013});

        YxObjectList ids;
        ids.add(YxBlob(reinterpret_cast<const unsigned char*>("id-1"), 4));
        ASSERT_EQ(YxContactSearchGetDetails(service, ids), yx::kOk);
        YxClientTask* details = service->getTaskByType(Search::kDetailsTask, Yx_TASK_STATE_NONE);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(YxObjectList(details->getTaskRequestData()).getSize(), 1u);
    });
}

TEST_F(ContactSearchApi, WithTheEndPointDownATaskWaitsUnsent)
{
    ui([&] {
        YxIntArrayMap none;
        ASSERT_EQ(YxContactSearchFindContact(service, YxString(u"lee"), YxContact(), none), yx::kOk);
    });
    for (int second = 0; second < 7; ++second)
        advance(1000);
    ui([&] {
        YxClientTask* task = service->getTaskByType(Search::kSearchTask, Yx_TASK_STATE_NONE);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->state, Yx_TASK_STATE_PENDING);
        EXPECT_FALSE(task->isDone());
    });
}

// The directory's answer to a search the user cancelled, arriving while the next search waits:
// it completes neither, and a delivery report of the cancelled one neither.
TEST_F(ContactSearchApi, AnAnswerAfterTheCancelCompletesNoTask)
{
    ui([&] {
        YxIntArrayMap none;
        ASSERT_EQ(YxContactSearchFindContact(service, YxString(u"lee"), YxContact(), none), yx::kOk);
        YxClientTask* cancelled = service->getTaskByType(Search::kSearchTask, Yx_TASK_STATE_NONE);
        ASSERT_NE(cancelled, nullptr);
        const uint32_t late = cancelled->id;
        service->cancelContactSearchAndDetails(YxError(Search::kSendFailedError, yx::kFailed));
        const YxClientTask* gone = service->getTask(late);
        EXPECT_TRUE(gone == nullptr || gone->state == Yx_TASK_STATE_FAILED);

        ASSERT_EQ(YxContactSearchFindContact(service, YxString(u"kim"), YxContact(), none), yx::kOk);
        YxClientTask* next = service->getTaskByType(Search::kSearchTask, Yx_TASK_STATE_PENDING);
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next->id, late);
        YxGALResponse response;
        YxObjectList results;
        results.add(YxContactEx());
        response.setResultList(results);
        YxDynamicBufferOutputStream out;
        ASSERT_EQ(response.serializeAll(&out), yx::kOk);
        YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
        void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(late));
        EXPECT_EQ(service->getContentHandler()->responseReceived(token, nullptr, Search::kServiceId,
                                                                 Search::kSearchCommand, &in),
                  yx::kOk);
        EXPECT_EQ(next->state, Yx_TASK_STATE_PENDING);
        EXPECT_TRUE(next->getTaskResponseData().isNull());
        gone = service->getTask(late);
        EXPECT_TRUE(gone == nullptr || gone->state == Yx_TASK_STATE_FAILED);
    });
}

// A response takes at most kMaxResults results, each a contact of bounded fields and values;
// what lies past them is dropped, and a result list that is no list refuses the response.
TEST(ContactSearchResponse, ResultsPastTheBoundsAreRefused)
{
    YxObjectList results;
    for (uint32_t i = 0; i < Search::kMaxResults + 5; ++i) {
        YxContactEx contact;
        contact.forceDefaultValue(0, YxString(u"Kim"));
        results.add(contact);
    }
    YxContactEx wide;
    for (int32_t field = 0; field <= Search::kMaxContactFields; ++field)
        wide.forceDefaultValue(100 + field, YxString(u"x"));
    results.insertAt(3, wide);
    YxContactEx many;
    for (uint32_t i = 0; i <= Search::kMaxFieldValues; ++i)
        many.forceValueAt(4, i, YxString(u"5"));
    results.insertAt(4, many);
    results.insertAt(5, YxString(u"not a contact"));
    YxGALResponse response;
    response.setResultList(results);
    ASSERT_TRUE(Search::boundResponse(response));
    const YxObjectList kept = response.getResultList();
    EXPECT_EQ(kept.getSize(), Search::kMaxResults - 3);
    for (uint32_t i = 0; i < kept.getSize(); ++i)
        EXPECT_EQ(utf8(YxString(YxContactEx(kept.getAt(i)).getDefaultValue(0))), "Kim") << i;

    YxGALResponse exact;
    YxObjectList twenty;
    for (int i = 0; i < 37; ++i)
        twenty.add(YxContactEx());
    exact.setResultList(twenty);
    ASSERT_TRUE(Search::boundResponse(exact));
    EXPECT_EQ(exact.getResultList().getSize(), 37u);

    YxIntArrayMap broken;
    broken.put(YxGALResponse::kResultList, YxString(u"no list"));
    EXPECT_FALSE(Search::boundResponse(broken));
}

}  // namespace
}  // namespace yx::test
