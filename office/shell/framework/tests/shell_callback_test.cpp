// A shell call-back posted through the porting API runs on a later turn of the UI loop with
// the event's copy (its second word 0) and its user data; its blocks travel by handle and are
// freed after use; without an applet, or when nothing can be held, nothing is queued or kept.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app_thread.h"
#include "common/component_heap.h"
#include "common/pl_heap.h"
#include "common/plx.h"
#include "porting/held_records.h"
#include "porting/host_seams.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace {

// The applet form takes the application's user events, as Vantor's does; it is not shown.
class CallBackApp final : public Kwd::App::Application {
public:
    static Kwd::App::Application* Create() { return new CallBackApp; }
    bool OnAppInitializing(Kwd::App::AppRegistry&) override
    {
        xbaHostApplet::setInstance(ph_CApplet::instance());
        return true;
    }
    bool OnAppTerminating(Kwd::App::AppRegistry&, bool) override
    {
        delete ph_CApplet::instance();
        xbaGlVarMgr_finalize();
        return true;
    }
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            ph_CApplet::instance()->OnUserEventReceivedN(id, args);
        }
    }
};

struct Call {
    uint32_t words[4];
    void* userData;
    void* parameter;
};

std::vector<Call> g_calls;

// What the tests fill the table with.
constexpr porting::RecordKind kFiller = porting::RecordKind::Text;

void Record(void* event, void* userData, void* parameter)
{
    Call call{{}, userData, parameter};
    std::memcpy(call.words, event, sizeof call.words);
    g_calls.push_back(call);
}

class ShellCallBack : public ::testing::Test {
protected:
    void TearDown() override { g_calls.clear(); }
    kwdhost::Host host;
    app_thread::AppThread app{host, CallBackApp::Create};
};

TEST_F(ShellCallBack, RunsLaterWithTheEventsCopy)
{
    int data = 0;
    app.OnApp([&] {
        const uint32_t event[4] = {0x2030, 9, 1, 2};
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, &data, nullptr), 1);
        EXPECT_TRUE(g_calls.empty()) << "not at once";
    });
    ASSERT_TRUE(host.RunUntilIdle());
    app.OnApp([&] {
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].words[0], 0x2030u);
        EXPECT_EQ(g_calls[0].words[1], 0u) << "the second word is not copied";
        EXPECT_EQ(g_calls[0].words[2], 1u);
        EXPECT_EQ(g_calls[0].words[3], 2u);
        EXPECT_EQ(g_calls[0].userData, &data);
        EXPECT_EQ(g_calls[0].parameter, nullptr);
    });
}

TEST_F(ShellCallBack, NothingIsQueuedOrKeptWhenItCannotBe)
{
    app.OnApp([] {
        const uint32_t event[4] = {0x2031, 0, 0, 0};
        std::vector<uint32_t> taken;
        for (uint32_t h = porting::HoldRecord(kFiller, &g_calls); h != 0; h = porting::HoldRecord(kFiller, &g_calls)) {
            taken.push_back(h);
        }
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 0) << "no handle to be had";
        porting::ReleaseRecord(kFiller, taken.back());
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 0) << "one handle is not two";
        for (uint32_t h : taken) {
            porting::ReleaseRecord(kFiller, h);
        }
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, nullptr, Record, nullptr, nullptr), 0);
        xbaHostApplet::setInstance(nullptr);
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 0) << "no applet";
        xbaHostApplet::setInstance(ph_CApplet::instance());
    });
    ASSERT_TRUE(host.RunUntilIdle());
    app.OnApp([] { EXPECT_TRUE(g_calls.empty()); });
}

// A burst of 2,048 call-backs in one turn of the loop waits for the next turn (each holds two
// records); one more is refused with nothing kept, and all the others run in order.
TEST_F(ShellCallBack, ABurstOfCallBacksWaitsForTheNextTurn)
{
    constexpr uint32_t kWaiting = 2048;
    const long before = porting::OutstandingHeapBlocks();
    app.OnApp([&] {
        uint32_t event[4] = {0x2033, 0, 0, 0};
        for (uint32_t k = 0; k < kWaiting; ++k) {
            event[2] = k;
            ASSERT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 1) << k;
        }
        const long waiting = porting::OutstandingHeapBlocks();
        EXPECT_EQ(waiting - before, 2 * static_cast<long>(kWaiting));
        EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 0) << "past the bound";
        EXPECT_EQ(porting::OutstandingHeapBlocks(), waiting) << "the refused one keeps nothing";
    });
    ASSERT_TRUE(host.RunUntilIdle());
    app.OnApp([&] {
        ASSERT_EQ(g_calls.size(), kWaiting);
        for (uint32_t k = 0; k < kWaiting; ++k) {
            EXPECT_EQ(g_calls[k].words[2], k) << "in the order posted";
        }
        EXPECT_EQ(porting::OutstandingHeapBlocks(), before);
    });
}

// A complete event from the adapters (4109) comes as the handle of a block of four words: the
// applet relays it as a window event and frees the block (LSan judges the freeing).
TEST_F(ShellCallBack, AnAdaptersWindowEventIsRelayedAndItsBlockFreed)
{
    app.OnApp([] {
        auto* words = static_cast<uint32_t*>(pl_IHeap_Malloc(4 * sizeof(uint32_t)));
        ASSERT_NE(words, nullptr);
        words[0] = 0x2030;
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::WindowEvent, words);
        ph_CApplet::instance()->SendEventToShell(4109, 0, handle);
        EXPECT_EQ(porting::HeldRecord(porting::RecordKind::WindowEvent, handle), nullptr) << "taken off the table";
        ph_CApplet::instance()->SendEventToShell(4109, 0, handle);  // a handle given back: nothing
    });
}

// A call-back event whose record handle names a live record of another kind (a window
// event's words) runs nothing and leaves that record to its owner; its own event copy goes.
TEST_F(ShellCallBack, AHandleOfAnotherKindIsNotRunAsACallBack)
{
    app.OnApp([] {
        uint32_t words[4] = {0x2030, 0, 1, 2};
        const uint32_t window = porting::HoldRecord(porting::RecordKind::WindowEvent, words);
        auto* copy = static_cast<uint32_t*>(pl_IHeap_Malloc(4 * sizeof(uint32_t)));
        ASSERT_NE(copy, nullptr);
        const uint32_t event = porting::HoldRecord(porting::RecordKind::CallBackEvent, copy);
        ph_CApplet::instance()->SendEventToShell(4111, window, event);
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, window), words) << "left held";
        EXPECT_EQ(porting::HeldRecord(porting::RecordKind::CallBackEvent, event), nullptr);
    });
}

// A picture's path (4121, 4122) goes on to the shell by handle; when the shell takes no event
// (no middleware here) nobody will free it: the form gives it back.
TEST_F(ShellCallBack, APictureResultTheShellDoesNotTakeIsFreed)
{
    app.OnApp([] {
        const long before = common::ComponentHeapBlocksInUse();
        for (const unsigned type : {4121u, 4122u}) {
            void* path = common_IHeapInl_Alloc(16);
            ASSERT_NE(path, nullptr);
            const uint32_t handle = porting::HoldRecord(porting::RecordKind::PicturePath, path);
            ph_CApplet::instance()->SendEventToShell(type, 1, handle);
            EXPECT_EQ(porting::HeldRecord(porting::RecordKind::PicturePath, handle), nullptr) << type;
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << type;
        }
        ph_CApplet::instance()->SendEventToShell(4122, 1, 0);  // a cancel: nothing to free
    });
}

// The application ends before the call-back's turn: the event is dropped with its blocks and
// their handles (LSan and the table judge).
TEST(ShellCallBackAtTheEnd, ACallBackStillQueuedKeepsNothing)
{
    const long before = porting::OutstandingHeapBlocks();
    {
        kwdhost::Host ending;
        app_thread::AppThread run(ending, CallBackApp::Create);
        run.OnApp([] {
            const uint32_t event[4] = {0x2032, 0, 0, 0};
            EXPECT_EQ(plx_IShell_CBPostEvent(nullptr, event, Record, nullptr, nullptr), 1);
            Kwd::App::Application::GetInstance()->Terminate();
        });
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before);
    std::vector<uint32_t> taken;
    for (uint32_t h = porting::HoldRecord(kFiller, &g_calls); h != 0; h = porting::HoldRecord(kFiller, &g_calls)) {
        taken.push_back(h);
    }
    EXPECT_EQ(taken.size(), porting::kHeldRecordsAtMost) << "every slot free again";
    for (uint32_t h : taken) {
        porting::ReleaseRecord(kFiller, h);
    }
}

}  // namespace
