#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "scripted_http_client.h"

namespace {

using yx::test::ScriptedHttpClient;

struct Ended {
    uint32_t id;
    YxResult result;
    bool operator==(const Ended& other) const { return id == other.id && result == other.result; }
};

class RecordingListener : public YxCommonClientHTTPClientListener {
public:
    explicit RecordingListener(std::vector<std::string>* order = nullptr, const char* name = "")
        : order_(order), name_(name)
    {}
    std::vector<Ended> ended;
    void onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result) override
    {
        ended.push_back({transaction.getTransactionId(), result});
        if (order_)
            order_->push_back(name_);
    }

private:
    std::vector<std::string>* order_;
    std::string name_;
};

std::ostream& operator<<(std::ostream& out, const Ended& e)
{
    return out << "{" << e.id << ", 0x" << std::hex << e.result << std::dec << "}";
}

constexpr YxResult kRefused = 0xC0040001;

class HttpClient : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(client.addListener(&listener), yx::kOk); }

    YxHTTPTransaction txn(uint32_t id) { return YxHTTPTransaction(id, 500 + id); }

    ScriptedHttpClient client;
    RecordingListener listener;
};

TEST_F(HttpClient, ASecondRequestWaitsUntilTheFirstEnds)
{
    EXPECT_EQ(client.makeRequest(txn(1)), yx::kOk);
    EXPECT_EQ(client.makeRequest(txn(2)), yx::kOk);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1}));
    EXPECT_EQ(client.getQueueSize(), 2u);

    client.onRequestComplete(yx::kOk);
    EXPECT_EQ(listener.ended, (std::vector<Ended>{{1, yx::kOk}}));
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(client.isBusy());

    client.onRequestComplete(kRefused);
    EXPECT_EQ(listener.ended, (std::vector<Ended>{{1, yx::kOk}, {2, kRefused}}));
    EXPECT_FALSE(client.isBusy());
    EXPECT_EQ(client.getQueueSize(), 0u);
}

TEST_F(HttpClient, EveryListenerHearsInTheOrderItWasAdded)
{
    std::vector<std::string> order;
    RecordingListener first(&order, "first"), second(&order, "second");
    ScriptedHttpClient other;
    ASSERT_EQ(other.addListener(&first), yx::kOk);
    ASSERT_EQ(other.addListener(&second), yx::kOk);
    other.makeRequest(txn(1));
    other.onRequestComplete(yx::kOk);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    other.removeListener(&first);
    other.makeRequest(txn(2));
    other.onRequestComplete(yx::kOk);
    EXPECT_EQ(first.ended.size(), 1u);
    EXPECT_EQ(second.ended.size(), 2u);
}

TEST_F(HttpClient, ARefusedFirstStartIsTheCallersResultAndLeavesTheQueue)
{
    client.startResults = {kRefused};
    EXPECT_EQ(client.makeRequest(txn(1)), kRefused);
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_FALSE(client.isBusy());
    EXPECT_EQ(client.getQueueSize(), 0u);
    EXPECT_EQ(client.makeRequest(txn(2)), yx::kOk);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2}));
}

TEST_F(HttpClient, ATransactionRefusedAfterAnotherEndedIsReportedAndTheNextStarts)
{
    client.makeRequest(txn(1));
    client.makeRequest(txn(2));
    client.makeRequest(txn(3));
    client.startResults = {kRefused};
    client.onRequestComplete(yx::kOk);
    EXPECT_EQ(listener.ended, (std::vector<Ended>{{1, yx::kOk}, {2, kRefused}}));
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(client.isBusy());
    EXPECT_EQ(client.getQueueSize(), 1u);
}

TEST_F(HttpClient, CancellingAQueuedTransactionTouchesNoPlatform)
{
    client.makeRequest(txn(1));
    client.makeRequest(txn(2));
    client.makeRequest(txn(3));
    EXPECT_EQ(client.cancelRequest(txn(2)), yx::kOk);
    EXPECT_EQ(client.cancels, 0);
    EXPECT_TRUE(listener.ended.empty());
    client.onRequestComplete(yx::kOk);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 3}));
}

TEST_F(HttpClient, CancellingTheOneInFlightStartsTheNext)
{
    client.makeRequest(txn(1));
    client.makeRequest(txn(2));
    EXPECT_EQ(client.cancelRequest(txn(1)), yx::kOk);
    EXPECT_EQ(client.cancels, 1);
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(client.isBusy());
}

TEST_F(HttpClient, AFailedCancelIsReportedAndTheNextStarts)
{
    client.makeRequest(txn(1));
    client.makeRequest(txn(2));
    client.cancelResults = {kRefused};
    EXPECT_EQ(client.cancelRequest(txn(1)), kRefused);
    EXPECT_EQ(listener.ended, (std::vector<Ended>{{1, kRefused}}));
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(client.isBusy());
}

TEST_F(HttpClient, CancellingWhileIdleOrAnUnknownTransaction)
{
    EXPECT_EQ(client.cancelRequest(txn(1)), yx::kInvalidState);
    client.makeRequest(txn(1));
    EXPECT_EQ(client.cancelRequest(txn(9)), yx::kOk);
    EXPECT_EQ(client.cancels, 0);
    EXPECT_EQ(client.getQueueSize(), 1u);
}

TEST_F(HttpClient, ACompletionWithNothingQueuedChangesNothing)
{
    client.onRequestComplete(yx::kOk);
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_FALSE(client.isBusy());
}

TEST_F(HttpClient, NextRequestWhileBusyIsAnInvalidState)
{
    EXPECT_EQ(client.nextRequest(), yx::kOk);
    client.makeRequest(txn(1));
    EXPECT_EQ(client.nextRequest(), yx::kInvalidState);
    EXPECT_EQ(client.started.size(), 1u);
}

// A listener that calls back into the client while it is being told of the end of transaction 1.
struct ActingOnTheFirstEnd : YxCommonClientHTTPClientListener {
    std::function<YxResult()> act;
    YxResult actResult = 1;
    void onHttpClientRequestComplete(const YxHTTPTransaction& t, YxResult) override
    {
        if (t.getTransactionId() == 1)
            actResult = act();
    }
};

// A listener that queues its retry while being told: the retry waits for the state to be
// idle again and then starts, once.
TEST_F(HttpClient, ARequestMadeByAListenerStartsOnceAfterTheEnd)
{
    ActingOnTheFirstEnd retrying;
    retrying.act = [this] { return client.makeRequest(YxHTTPTransaction(2, 0)); };
    client.addListener(&retrying);
    client.makeRequest(txn(1));
    client.onRequestComplete(kRefused);
    EXPECT_EQ(retrying.actResult, yx::kOk);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(client.isBusy());
}

// A listener that cancels the next queued transaction while being told (its task ended with
// the first): that one was never handed to the platform, so the platform hears no cancel, and
// only one transaction is in flight afterwards.
TEST_F(HttpClient, ACancelMadeByAListenerStopsOnlyWhatWaits)
{
    ActingOnTheFirstEnd cancelling;
    cancelling.act = [this] { return client.cancelRequest(txn(2)); };
    client.addListener(&cancelling);
    for (uint32_t id : {1, 2, 3, 4})
        client.makeRequest(txn(id));
    client.onRequestComplete(yx::kOk);
    EXPECT_EQ(cancelling.actResult, yx::kOk);
    EXPECT_EQ(client.cancels, 0);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(client.getQueueSize(), 2u);
    client.onRequestComplete(yx::kOk);
    EXPECT_EQ(client.started, (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(listener.ended, (std::vector<Ended>{{1, yx::kOk}, {3, yx::kOk}}));
}

}  // namespace
