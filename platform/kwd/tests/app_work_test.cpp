#include "kwdhost/app_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwd/host/app_run.h"

using namespace Kwd;
using namespace Kwd::App;

namespace {

constexpr RequestId kOwnEvent = 0x00A11CE5;

// The app's own events, as it heard them: the test's work must never reach them.
std::vector<RequestId> ownEvents;

class WorkedApp : public Application {
public:
    static Application* Create() { return new WorkedApp(); }
    bool OnAppInitializing(AppRegistry&) override { return true; }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(RequestId id, Base::Collection::IList* args) override
    {
        if (kwdhost::RunAppWork(id, args)) {
            return;
        }
        ownEvents.push_back(id);
        delete args;
    }
};

class AppWork : public testing::Test {
protected:
    void Start()
    {
        ownEvents.clear();
        app_ = std::thread([this] {
            ui_ = std::this_thread::get_id();
            Base::Collection::ArrayList args;
            Application::Execute(WorkedApp::Create, &args);
        });
        ASSERT_TRUE(host.WaitFor([] { return Host::IsAppRunning(); }));
    }
    void TearDown() override
    {
        if (app_.joinable()) {
            Host::RequestTerminate(false);
            app_.join();
        }
    }

    kwdhost::Host host{std::string(), "appwork"};
    std::thread app_;
    std::thread::id ui_;
};

TEST_F(AppWork, RunsOnTheUiThreadAndLeavesTheAppsOwnEventsToIt)
{
    Start();
    std::thread::id ranOn;
    EXPECT_TRUE(kwdhost::RunOnApp(host, [&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_EQ(ranOn, ui_);

    std::atomic<int> posted{0};
    const auto done = kwdhost::PostToApp([&posted] { ++posted; });
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(host.WaitFor([&] { return done->load(); }));
    EXPECT_EQ(posted.load(), 1);

    ASSERT_FALSE(IsFailed(Application::GetInstance()->SendUserEvent(kOwnEvent, nullptr)));
    EXPECT_TRUE(kwdhost::RunOnApp(host, [] {}));
    EXPECT_EQ(ownEvents, std::vector<RequestId>{kOwnEvent});
}

TEST_F(AppWork, WithNoAppRunningNothingIsQueuedAndNothingWaits)
{
    bool ran = false;
    EXPECT_EQ(kwdhost::PostToApp([&ran] { ran = true; }), nullptr);
    EXPECT_FALSE(kwdhost::RunOnApp(host, [&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

// The work queued behind the app's end: the wait stops at the end, not at its cap, the work
// never runs, and what it held is freed with the queue.
TEST_F(AppWork, TheWaitStopsWhenTheAppEndsAndTheQueuedWorkNeverRuns)
{
    Start();
    const auto held = std::make_shared<int>(0);
    // Ends the app once the work below is queued behind it (posting takes microseconds).
    ASSERT_NE(kwdhost::PostToApp([] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  Application::GetInstance()->Terminate();
              }),
              nullptr);
    std::atomic<bool> postedRan{false};
    ASSERT_NE(kwdhost::PostToApp([held, &postedRan] { postedRan = true; }), nullptr);
    bool ran = false;
    const auto asked = std::chrono::steady_clock::now();
    const bool done = kwdhost::RunOnApp(
        host, [&ran] { ran = true; }, std::chrono::seconds(30));
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_FALSE(done);
    EXPECT_FALSE(ran);
    EXPECT_LT(waited, std::chrono::seconds(15)) << "waited for the cap, not for the app's end";
    app_.join();
    EXPECT_FALSE(postedRan.load());
    EXPECT_EQ(held.use_count(), 1) << "the queued work was not freed with the app's queue";
}

}  // namespace
