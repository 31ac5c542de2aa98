// The platform's part of an engine HTTP request in the core's tests: the requests recorded as
// they are handed over, and a task's transaction ended with the reply a test writes.
#pragma once

#include <string>
#include <vector>

#include "core_fixture.h"

namespace yx::test {

class RecordingHttpContext : public TestContext {
public:
    YxResult makeHTTPRequestPlat(YxHTTPTransaction& transaction) override
    {
        sent.push_back(transaction);
        return sendResult;
    }
    YxResult cancelHTTPRequestPlat(YxHTTPTransaction& transaction) override
    {
        cancelled.push_back(transaction.getTransactionId());
        return yx::kOk;
    }
    // The last request's transaction ends with this reply, as the platform ends it.
    void reply(uint32_t task, int32_t status, const std::string& body, const char* location = nullptr)
    {
        YxHTTPTransaction transaction = sent.back();
        YxHTTPResponse response(static_cast<int32_t>(transaction.getTransactionId()));
        response.setResponseStatusCode(status);
        if (location)
            response.addHTTPHeader(YxString(u"Location"), YxString(location, -1, YxStringEncoding::UTF8));
        response.setMessageBody(YxString(body.c_str(), -1, YxStringEncoding::UTF8));
        transaction.setResponse(response);
        YxIntArrayMap data;
        data.put(0, transaction);
        finishTask(getTask(task), Yx_TASK_STATE_COMPLETED, data, YxError());
    }
    std::vector<YxHTTPTransaction> sent;
    std::vector<uint32_t> cancelled;
    YxResult sendResult = yx::kOk;
};

}  // namespace yx::test
