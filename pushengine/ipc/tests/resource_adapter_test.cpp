// The adapter "Resource" over real sockets, judged by the IPC client, beside the internal
// account's resource service: what a request asks of the service, one answer when its task
// ends (the stored file's path or the task's error), and nothing started without a service.
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "yx/client_accounts/resource_service.h"
#include "yx/records/resource_records.h"

namespace yx::test::resource {

using Resources = YxClientResourceService;

class ResourceAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    // The resource service of the account, the internal one made first.
    Resources* startResources(uint8_t id)
    {
        if (id == YxDeviceIPCResourceAdapter::kResourceAccount)
            ui([&] {
                auto* internal = new YxClientAccountImpl(context.get(), id);
                context->adoptAccount(internal);
                accounts.push_back(internal);
            });
        startService(id, Resources::kServiceId);
        Resources* service = nullptr;
        ui([&] { service = dynamic_cast<Resources*>(accountOf(id)->getActiveServiceById(Resources::kServiceId)); });
        return service;
    }
    int send(int id, const std::string& cmd, const std::vector<json>& args)
    {
        return client().order({{"op", "send"},
                               {"conn", conn},
                               {"cmd", "Resource." + cmd},
                               {"data", list(args)},
                               {"id", id},
                               {"token", 1}})["sent"];
    }
    // The service's one task of that type, once the request reached it.
    uint32_t taskOf(Resources* service, uint32_t type)
    {
        uint32_t id = 0;
        EXPECT_TRUE(host.WaitFor([&] {
            ui([&] {
                const YxClientTask* task = service->getTaskByType(type, Yx_TASK_STATE_NONE);
                id = task && !task->isDone() ? task->id : 0;
            });
            return id != 0;
        }));
        return id;
    }
    // The content types the info task asks the server for.
    std::vector<std::string> askedTypes(Resources* service, uint32_t task)
    {
        std::vector<std::string> types;
        ui([&] {
            const YxResourceInfoRequest request(service->getTask(task)->getTaskRequestData());
            const YxResourceObject resource = request.getResource(0);
            for (uint32_t i = 0; i < resource.getContentTypeCount(); ++i)
                types.push_back(utf8(resource.getContentType(i)));
            EXPECT_EQ(utf8(resource.getProvisioningId()), "default");
            EXPECT_EQ(utf8(resource.getLocaleId()), "en_US");
        });
        return types;
    }
    void finish(Resources* service, uint32_t task, uint8_t state, const YxObject& response, const YxError& error)
    {
        ui([&] { service->finishTask(service->getTask(task), state, response, error); });
    }
    json answerOf(int id, int since) { return laterAnswer(conn, id, since); }
    int conn = 0;
};

TEST_F(ResourceAdapter, WithoutAResourceServiceNothingStarts)
{
    const uint8_t mail = addAccount(true, 3);
    struct Row {
        std::string cmd;
        std::vector<json> args;
    };
    const Row rows[] = {
        {"GetInfo", {str("42"), null()}},
        {"GetData", {shortOf(mail)}},
        {"GetData", {shortOf(77)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cmd + " " + row.args[0].dump());
        const json answer = ask(conn, "Resource." + row.cmd, list(row.args));
        EXPECT_EQ(code(answer), 302);
        EXPECT_EQ(result(answer), kNotFound);
        EXPECT_EQ(resultOf(answer).value("desc", ""), "no such account or service.");
    }
}

TEST_F(ResourceAdapter, InfoAsksForImagesUnlessToldAndAnswersOnceWithTheStoredPath)
{
    Resources* service = startResources(YxDeviceIPCResourceAdapter::kResourceAccount);
    ASSERT_NE(service, nullptr);

    const int since = send(1, "GetInfo", {str("42"), null()});
    const uint32_t task = taskOf(service, Resources::kGetInfoTask);
    ASSERT_NE(task, 0u);
    EXPECT_EQ(askedTypes(service, task), std::vector<std::string>{"%image%"});
    EXPECT_FALSE(waitFor(conn, {{"id", 1}}, since, 200).is_object()) << "no answer while the task runs";
    finish(service, task, Yx_TASK_STATE_COMPLETED, YxString(u"/Home/acct/DID_IMAGE_42.png"), YxError());
    const json done = answerOf(1, since);
    ASSERT_TRUE(done.is_object());
    EXPECT_EQ(code(done), 0);
    EXPECT_EQ(done["data"], str("/Home/acct/DID_IMAGE_42.png"));

    const int again = send(2, "GetInfo", {str("43"), strings({"image/gif", "image/png"})});
    const uint32_t second = taskOf(service, Resources::kGetInfoTask);
    EXPECT_EQ(askedTypes(service, second), (std::vector<std::string>{"image/gif", "image/png"}));
    finish(service, second, Yx_TASK_STATE_FAILED, YxObject(),
           YxError(Resources::kNoFileError, yx::kFailed, YxString(u"no file")));
    const json failed = answerOf(2, again);
    ASSERT_TRUE(failed.is_object());
    EXPECT_EQ(code(failed), Resources::kNoFileError) << "the task's own error";
}

TEST_F(ResourceAdapter, DataIsAskedOfTheNamedAccountsResourceService)
{
    const uint8_t id = addAccount(false, 3);
    Resources* service = startResources(id);
    ASSERT_NE(service, nullptr);
    const int since = send(3, "GetData", {shortOf(id)});
    const uint32_t task = taskOf(service, Resources::kGetDataTask);
    ASSERT_NE(task, 0u);
    finish(service, task, Yx_TASK_STATE_COMPLETED, YxString(u"/Home/acct/data"), YxError());
    const json done = answerOf(3, since);
    ASSERT_TRUE(done.is_object());
    EXPECT_EQ(done["data"], str("/Home/acct/data"));
}

}  // namespace yx::test::resource
