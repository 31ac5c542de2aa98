#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "music/request/base_request.h"
#include "music/request/base_request_manager.h"
#include "music/request/request_manager.h"
#include "music_harness.h"

using Kwd::Base::String;

namespace {

class FakeManager;

// A call that starts, stays running and ends when the test says so.
class FakeRequest : public BaseRequest {
public:
    FakeRequest(const RequestData& data, BaseRequestManager* manager, RequestType type, std::vector<std::string>* log,
                std::map<std::string, FakeRequest*>* running)
        : BaseRequest(data, manager, false, false), log_(log), running_(running)
    {
        requestType_ = type;
    }
    ~FakeRequest() override { running_->erase(requestData_.strParam1.ToUtf8()); }
    bool Request() override
    {
        log_->push_back(requestData_.strParam1.ToUtf8());
        (*running_)[requestData_.strParam1.ToUtf8()] = this;
        return true;
    }
    bool RequestCompleted(Kwd::Base::ByteBuffer*) override { return true; }
    void Finish()
    {
        listeners_.OnRequestCompleted(requestType_, &requestData_);
        NotifyRequestRemove();
    }

private:
    std::vector<std::string>* log_;
    std::map<std::string, FakeRequest*>* running_;
};

class FakeManager : public BaseRequestManager {
public:
    // The fakes report to the maps below, which must outlive them.
    ~FakeManager() override { RemoveAllRequest(false); }
    BaseRequest* CreateRequest(RequestType type, const RequestData& data) override
    {
        return new FakeRequest(data, this, type, &started, &running);
    }
    int GetRequestPriority(RequestType, int adjustment) override { return 500 + adjustment; }
    int Queue(RequestType type, const std::string& name, int priority)
    {
        RequestData data;
        data.strParam1 = String(name.c_str());
        return AddWaitingQueue(type, data, priority);
    }
    void Finish(const std::string& name) { running.at(name)->Finish(); }

    std::vector<std::string> started;
    std::map<std::string, FakeRequest*> running;
};

class Scheduler : public testing::Test {
protected:
    Scheduler()
    {
        for (int type = 1; type < kRequestTypeCount; ++type) {
            manager.AddRequestEventListener(static_cast<RequestType>(type), recorder);
        }
    }
    // Six long calls that hold every slot.
    void FillSlots()
    {
        for (int i = 0; i < BaseRequestManager::kSlotCount; ++i) {
            manager.Queue(REQUEST_TOP_ALBUM, "busy" + std::to_string(i), 500);
        }
    }
    Recorder recorder;
    FakeManager manager;
};

}  // namespace

TEST(RequestPriority, TableAndAdjustment)
{
    ASSERT_TRUE(RequestManager::Create());
    EXPECT_FALSE(RequestManager::Create());
    struct Row {
        int type;
        int adjustment;
        int priority;
    };
    const Row rows[] = {{1, 0, 1000}, {1, -1, 999}, {9, 0, 1000}, {24, 0, 10}, {25, 0, 10},  {45, 0, 10},
                        {2, 0, 500},  {44, 0, 500}, {46, 0, 500}, {0, 0, 500}, {47, 0, 500}, {10, -600, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(RequestManager::ms_this->GetRequestPriority(static_cast<RequestType>(row.type), row.adjustment),
                  row.priority)
            << row.type;
    }
    EXPECT_EQ(RequestManager::ms_this->GetGenreTag(static_cast<GenreType>(6)).ToUtf8(), "hip-hop-rap");
    EXPECT_EQ(RequestManager::ms_this->GetGenreTag(static_cast<GenreType>(18)).ToUtf8(), "");
    RequestManager::Destroy();
    EXPECT_EQ(RequestManager::ms_this, nullptr);
}

TEST_F(Scheduler, SevenCallsRunSixThenOne)
{
    for (int i = 0; i < 7; ++i) {
        manager.Queue(REQUEST_TRACK, "t" + std::to_string(i), 500);
    }
    EXPECT_EQ(manager.RunningCount(), 6);
    EXPECT_EQ(manager.WaitingCount(), 1);
    EXPECT_EQ(manager.started.size(), 6u);
    manager.Finish("t2");
    EXPECT_EQ(manager.started.back(), "t6");
    EXPECT_EQ(manager.RunningCount(), 6);
    EXPECT_EQ(manager.WaitingCount(), 0);
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"completed 8"});
}

TEST_F(Scheduler, SmallerNumbersFirstAndArrivalOrderAmongEquals)
{
    FillSlots();
    manager.Queue(REQUEST_IMAGE, "image", 1000);
    manager.Queue(REQUEST_IMAGE, "boosted image", 999);
    manager.Queue(REQUEST_TRACK, "track a", 500);
    manager.Queue(REQUEST_PREVIEW, "preview", 10);
    manager.Queue(REQUEST_TRACK, "track b", 500);
    manager.Queue(REQUEST_TRACK_PRICE, "price", 1000);
    for (int i = 0; i < 6; ++i) {
        manager.Finish("busy" + std::to_string(i));
    }
    std::vector<std::string> after(manager.started.begin() + 6, manager.started.end());
    EXPECT_EQ(after, (std::vector<std::string>{"preview", "track a", "track b", "boosted image", "image", "price"}));
    EXPECT_EQ(manager.AddWaitingQueue(REQUEST_NONE, RequestData(), 5), 0);
    EXPECT_EQ(manager.AddWaitingQueue(REQUEST_TRACK, RequestData(), -1), 0);
}

TEST_F(Scheduler, RemovingTheLastListenerCancelsSilently)
{
    Recorder other;
    manager.AddRequestEventListener(REQUEST_TRACK, other);
    manager.Queue(REQUEST_TRACK, "heard", 500);
    manager.RemoveRequestEventListener(REQUEST_TRACK, recorder);
    EXPECT_EQ(manager.RunningCount(), 1);  // `other` still listens
    manager.RemoveRequestEventListener(other);
    EXPECT_EQ(manager.RunningCount(), 0);
    EXPECT_TRUE(manager.running.empty());

    // Waiting calls of a type nobody hears go at the next removal; with the switch off
    // nothing is cancelled.
    FillSlots();
    manager.Queue(REQUEST_TRACK, "unheard", 500);
    manager.Queue(REQUEST_ALBUM, "heard album", 500);
    manager.RemoveRequestEventListener(REQUEST_ARTIST, recorder);
    EXPECT_EQ(manager.WaitingCount(), 1);
    manager.SetRemoveRequestWithEmptyListener(false);
    manager.RemoveAllRequestEventListener(REQUEST_TOP_ALBUM);
    EXPECT_EQ(manager.RunningCount(), 6);
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST_F(Scheduler, ReservedSlotsServeTheirTypeFirstComeFirstServed)
{
    manager.AllocateRequestQueue(REQUEST_FILE_DOWNLOAD, 2);
    for (int i = 0; i < 6; ++i) {
        manager.Queue(REQUEST_TRACK, "t" + std::to_string(i), 500);
    }
    EXPECT_EQ(manager.RunningCount(), 4);  // two slots kept for the downloads
    manager.Queue(REQUEST_FILE_DOWNLOAD, "d0", 900);
    manager.Queue(REQUEST_FILE_DOWNLOAD, "d1", 10);
    manager.Queue(REQUEST_FILE_DOWNLOAD, "d2", 10);
    EXPECT_EQ(manager.RunningCount(), 6);
    EXPECT_EQ(std::vector<std::string>(manager.started.end() - 2, manager.started.end()),
              (std::vector<std::string>{"d0", "d1"}));
    manager.RemoveRequest(REQUEST_FILE_DOWNLOAD);
    EXPECT_EQ(manager.RunningCount(), 4);  // the freed slots stay kept for downloads
    manager.RemoveAllRequest(false);
    EXPECT_EQ(manager.RunningCount(), 0);
    EXPECT_EQ(manager.WaitingCount(), 0);
}
