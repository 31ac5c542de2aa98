// The resource calls over an account whose context has no transport: the task waits for a
// connection like every task that needs one, and once run its request cannot go, so it fails at
// once instead of waiting out the answer's 60 s.
#include <gtest/gtest.h>

#include <filesystem>

#include "api_fixture.h"
#include "yx/api/resource_api.h"
#include "yx/client_accounts/resource_service.h"

namespace yx::test {
namespace {

using ResourceService = YxClientResourceService;

class ResourceApiWithoutTransport : public ApiTest {
protected:
    ResourceApiWithoutTransport() : ApiTest(false) {}
    void SetUp() override
    {
        YxClientAccountImpl* owner = account();
        ui([&] { EXPECT_EQ(owner->setServiceState(ResourceService::kServiceId, 1), yx::kOk); });
        settle();
        settle();
        ui([&] { service = dynamic_cast<ResourceService*>(owner->getActiveServiceById(ResourceService::kServiceId)); });
        ASSERT_NE(service, nullptr);
    }
    ResourceService* service = nullptr;
};

TEST_F(ResourceApiWithoutTransport, ARequestThatCannotGoFailsItsTaskAtOnce)
{
    uint32_t task = YxClientTaskProcessor::kNoTask;
    ui([&] {
        YxObjectList types;
        types.add(YxString(u"image/png"));
        task = YxResourceGetInfo(service, YxString(u"42"), YxString(u"p"), YxString(u"en"), types);
        EXPECT_EQ(service->sendGetInfo(YxResourceInfoRequest(1), nullptr), yx::kFailed);
    });
    ASSERT_NE(task, YxClientTaskProcessor::kNoTask);
    settle();
    ui([&] {
        YxClientTask* t = service->getTask(task);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(int{t->state}, int{Yx_TASK_STATE_PENDING}) << "no connection: the task waits";
        service->processTask(t);
        const YxClientTask* ended = service->getTask(task);
        EXPECT_TRUE(ended == nullptr || ended->state == Yx_TASK_STATE_FAILED) << (ended ? int{ended->state} : -1);
        EXPECT_TRUE(ended == nullptr || ended->isDone());
    });
}

// Only the first resource of an answer counts: a second is neither stored nor answered.
TEST_F(ResourceApiWithoutTransport, OnlyTheFirstResourceOfAnAnswerIsStored)
{
    const auto resourceOf = [](const char16_t* baseId, const char* bytes) {
        YxResourceObject resource;
        resource.setResourceBaseId(YxString(baseId));
        resource.put(YxResourceObject::kContentTypeKey, YxString(u"image/gif"));
        resource.setData(YxBlob(reinterpret_cast<const unsigned char*>(bytes), 3));
        return resource;
    };
    ui([&] {
        YxResourceInfoResponse response;
        response.addResource(resourceOf(u"5", "one"));
        response.addResource(resourceOf(u"6", "two"));
        YxString path;
        const YxError error = service->resourceDownloaded(response, path);
        EXPECT_EQ(error.getCode(), 0);
        EXPECT_EQ(utf8(path), "/Home/acct/DID_IMAGE_5.gif");
        YxResourceInfoResponse garbled;
        YxResourceObject odd = resourceOf(u"7", "odd");
        odd.put(YxResourceObject::kErrorKey, YxString(u"not an error"));
        garbled.addResource(odd);
        EXPECT_EQ(service->resourceDownloaded(garbled, path).getCode(), ResourceService::kNoFileError)
            << "something under the error key that is no error still gives no file";
        YxResourceInfoResponse none;
        EXPECT_EQ(service->resourceDownloaded(none, path).getCode(), 0) << "no resources: success";
        EXPECT_EQ(utf8(path), "");
    });
    EXPECT_TRUE(std::filesystem::exists(hostPath("/Home/acct/DID_IMAGE_5.gif")));
    EXPECT_FALSE(std::filesystem::exists(hostPath("/Home/acct/DID_IMAGE_6.gif")));
}

}  // namespace
}  // namespace yx::test
