#include <gtest/gtest.h>

#include <functional>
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
    // The reply's header, told as a transaction tells it; a call cancelled meanwhile ends here.
    void Header()
    {
        RequestHeaderCompleted();
        EndIfCancelled();
    }
    void Refuse() { Fail(REQUEST_ERROR_SERVER); }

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
    FakeRequest* Running(const std::string& name) { return running.count(name) != 0 ? running[name] : nullptr; }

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

namespace {

// A listener on the heap, as a form is: once deleted, any call that still reaches it is a
// use after free under ASan, and `heard` (kept outside) counts the calls it took.
class Leaver : public IRequestEventListener {
public:
    explicit Leaver(int* heard) : heard_(heard) {}
    void OnRequestHeaderCompleted(RequestType, RequestData*) override { Heard(); }
    void OnRequestProgress(RequestType, long, long, RequestData*) override { Heard(); }
    void OnRequestCompleted(RequestType, RequestData*) override { Heard(); }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override { Heard(); }
    // What the listener does inside its call, after which it still uses itself (as a form
    // does after a message box).
    std::function<void()> duringCall;

private:
    void Heard()
    {
        ++*heard_;
        if (duringCall) {
            duringCall();
        }
        ++calls_;
    }
    int* heard_;
    int calls_ = 0;
};

// A listener that runs `work` inside each call it hears, then goes on hearing.
class Actor : public IRequestEventListener {
public:
    void OnRequestHeaderCompleted(RequestType, RequestData*) override { Act(); }
    void OnRequestProgress(RequestType, long, long, RequestData*) override { Act(); }
    void OnRequestCompleted(RequestType, RequestData*) override { Act(); }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override { Act(); }
    std::function<void()> work;

private:
    void Act()
    {
        if (work) {
            std::function<void()> once = std::move(work);
            work = nullptr;
            once();
        }
    }
};

}  // namespace

// A listener that leaves (and is deleted) while a call of its type is queued, running, in its
// final callback, cancelled during a header, or inside the leaver's own call, hears nothing
// afterwards, and is not deleted while its own call is still on the stack.
TEST(ListenerLeaving, NeverCalledAfterItLeftWhateverTheCallIsDoing)
{
    enum class When { Queued, Running, Finishing, CancelledInHeader, InItsOwnCall };
    struct Case {
        const char* name;
        When when;
    };
    const Case cases[] = {{"queued", When::Queued},
                          {"running", When::Running},
                          {"finishing", When::Finishing},
                          {"cancelled in a header", When::CancelledInHeader},
                          {"in its own call", When::InItsOwnCall}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeManager manager;
        Actor first;  // hears before the leaver: calls land in the middle of a delivery
        int heard = 0;
        auto* leaver = new Leaver(&heard);
        auto leave = [&manager, &leaver] {
            manager.RemoveRequestEventListener(REQUEST_IMAGE, *leaver);
            delete leaver;
            leaver = nullptr;
        };
        if (c.when != When::CancelledInHeader) {
            manager.AddRequestEventListener(REQUEST_IMAGE, first);
        }
        manager.AddRequestEventListener(REQUEST_IMAGE, *leaver);
        if (c.when == When::Queued) {
            for (int i = 0; i < BaseRequestManager::kSlotCount; ++i) {
                manager.Queue(REQUEST_IMAGE, "busy" + std::to_string(i), 500);
            }
        }
        manager.Queue(REQUEST_IMAGE, "call", 600);
        const int before = heard;
        switch (c.when) {
            case When::Queued:
                ASSERT_EQ(manager.Running("call"), nullptr);
                leave();
                manager.Finish("busy0");
                ASSERT_NE(manager.Running("call"), nullptr);
                manager.Running("call")->Refuse();
                break;
            case When::Running:
                leave();
                manager.Running("call")->Header();
                manager.Running("call")->Refuse();
                break;
            case When::Finishing:
                first.work = leave;
                manager.Running("call")->Refuse();
                break;
            case When::CancelledInHeader:
                leaver->duringCall = [&] {
                    // The leaver's call ends before it is deleted: leave through a deferred switch.
                    RequestEventListener::RunOutsideCalls(leave);
                };
                manager.Running("call")->Header();
                EXPECT_EQ(manager.Running("call"), nullptr);  // cancelled: nobody listens
                break;
            case When::InItsOwnCall:
                // Inside its call the leaver's box waits in a nested loop, where the switch
                // that deletes it arrives; it uses itself after the box.
                leaver->duringCall = [&] { RequestEventListener::RunOutsideCalls(leave); };
                manager.Running("call")->Refuse();
                break;
        }
        const int told = c.when == When::CancelledInHeader || c.when == When::InItsOwnCall ? 1 : 0;
        EXPECT_EQ(heard - before, told);
        EXPECT_EQ(leaver, nullptr);
        EXPECT_FALSE(RequestEventListener::IsCalling());
        // Whatever still runs of that type later reaches nobody who left.
        manager.Queue(REQUEST_IMAGE, "later", 600);
        if (FakeRequest* later = manager.Running("later")) {
            later->Refuse();
        }
        EXPECT_EQ(heard - before, told);
        delete leaver;
    }
}

// Work deferred during a call runs once the outermost call returns, in order, and work it
// defers runs too; outside any call it runs at once.
TEST(ListenerLeaving, DeferredWorkRunsAfterTheOutermostCallInOrder)
{
    std::vector<std::string> order;
    RequestEventListener::RunOutsideCalls([&] { order.push_back("now"); });
    EXPECT_EQ(order, std::vector<std::string>{"now"});
    order.clear();

    RequestEventListener outer;
    RequestEventListener inner;
    Actor innerActor;
    Actor outerActor;
    inner.Add(innerActor);
    outer.Add(outerActor);
    innerActor.work = [&] {
        RequestEventListener::RunOutsideCalls([&] {
            order.push_back("first");
            RequestEventListener::RunOutsideCalls([&] { order.push_back("queued by first"); });
        });
        order.push_back("inner call");
    };
    outerActor.work = [&] {
        inner.OnRequestCompleted(REQUEST_IMAGE, nullptr);  // a nested event loop's delivery
        RequestEventListener::RunOutsideCalls([&] { order.push_back("second"); });
        order.push_back("outer call");
    };
    outer.OnRequestCompleted(REQUEST_IMAGE, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"inner call", "outer call", "first", "queued by first", "second"}));
}
