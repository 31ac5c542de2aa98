// An HTTP client whose platform side answers each start and cancel from a script and records
// what it was handed.
#pragma once

#include <deque>
#include <vector>

#include "yx/platform/common_http_client.h"

namespace yx::test {

class ScriptedHttpClient : public YxCommonClientHTTPClient {
public:
    std::deque<YxResult> startResults;
    std::deque<YxResult> cancelResults;
    std::vector<uint32_t> started;
    // The transactions themselves (sharing their maps), for a test to give one its response.
    std::vector<YxHTTPTransaction> handed;
    int cancels = 0;

    using YxCommonClientHTTPClient::nextRequest;

protected:
    YxResult makeRequestPlat(const YxHTTPTransaction& transaction) override
    {
        started.push_back(transaction.getTransactionId());
        handed.push_back(transaction);
        return next(startResults);
    }
    YxResult cancelRequestPlat() override
    {
        ++cancels;
        return next(cancelResults);
    }

private:
    static YxResult next(std::deque<YxResult>& script)
    {
        if (script.empty())
            return yx::kOk;
        const YxResult result = script.front();
        script.pop_front();
        return result;
    }
};

}  // namespace yx::test
