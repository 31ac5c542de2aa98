// The framework's windows on a device: events routed to their handlers by code, the
// first-look hook, the registry of live windows, repaints handed to the parent, when a canvas
// scrolls, drags pinned at the canvas' edges and flings that run on deferred steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "ui/mfApplication.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"
#include "ui_fixture.h"

namespace {

// A window whose handlers write what reaches them.
class Recorder : public mfWindow {
public:
    tqResult OnKeyDown(int key) override { return Note("key " + std::to_string(key)); }
    tqResult OnSoftKeyDown(int key) override { return Note("soft " + std::to_string(key)); }
    tqResult OnMTouchDown(int, int, int x2, int y2) override
    {
        mfWindow::OnMTouchDown(0, 0, x2, y2);
        return Note("mtouch " + std::to_string(x2) + "," + std::to_string(y2));
    }
    tqResult OnLButtonLongDown(int x, int y) override
    {
        mfWindow::OnLButtonLongDown(x, y);
        return Note("long");
    }
    tqResult OnSystemMessage(uint32_t code, uint32_t, uint32_t) override
    {
        return Note("system " + std::to_string(code));
    }
    tqResult OnUserMessage(uint32_t code, uint32_t, uint32_t) override { return Note("user " + std::to_string(code)); }
    tqResult OnSize(int w, int h) override { return Note("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void ChangeScreenDirection(int direction) override { Note("turned " + std::to_string(direction)); }
    tqResult ProcessEventMap(uint32_t code, unsigned long, uint32_t, uint32_t) override
    {
        return code == 0x300042 ? firstLook : mfwin::kNotHandled;
    }
    void UpdateWindow() override
    {
        ++updates;
        mfWindow::UpdateWindow();
    }
    tqResult Note(const std::string& what)
    {
        seen.push_back(what);
        return mfwin::kHandled;
    }
    std::vector<std::string> seen;
    tqResult firstLook = mfwin::kNotHandled;
    int updates = 0;
};

class Windows : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.Call([this] {
            app = new TestApplication;
            app->CreateWindowManager();
            mfMMIFramework::Instance()->SetActiveApplication(app);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            mfMMIFramework::Instance()->SetActiveApplication(nullptr);
            delete app;
            mfMMIFramework::FreeInstance();
        });
        UiTest::TearDown();
    }
    Recorder* Open(tq_tagRECT rect, uint32_t style = 0, mfWindow* parent = nullptr)
    {
        auto* window = new Recorder;
        EXPECT_EQ(window->Create(parent, &rect, style), 1);
        window->ShowWindow(1, 0);
        return window;
    }
    TestApplication* app = nullptr;
};

TEST_F(Windows, EventsReachTheirHandlersByCode)
{
    host.Call([this] {
        Recorder* w = Open({0, 0, 99, 99});
        struct Row {
            uint32_t code, p1, p2;
            const char* seen;
        } rows[] = {
            {0x2007, 22, 0, "soft 22"},
            {0x2007, 24, 0, "key 24"},
            {0x2007, 18, 0, "soft 18"},
            {0x2005, 0, 40 | 30 << 16, "size 40x30"},
            {0x2025, 0, 5 | 6 << 16, "mtouch 5,6"},
            {0x300123, 0, 0, "user 3146019"},
            {0x1234, 0, 0, "system 4660"},
        };
        for (const Row& row : rows) {
            w->seen.clear();
            w->SendMessage(row.code, row.p1, row.p2);
            ASSERT_EQ(w->seen.size(), 1u) << row.seen;
            EXPECT_EQ(w->seen[0], row.seen);
        }
        // While a long press is on, a second finger goes to the system handler.
        w->SendMessage(kMfLongDownMessage, 0, 0);
        w->seen.clear();
        w->SendMessage(0x2025, 0, 0);
        EXPECT_EQ(w->seen, std::vector<std::string>{"system 8229"});
        // The first look swallows what it handles.
        for (const tqResult look : {mfwin::kHandledDone, mfwin::kHandled, mfwin::kNotHandled}) {
            w->firstLook = look;
            w->seen.clear();
            const tqResult result = w->SendMessage(0x300042, 0, 0);
            EXPECT_EQ(w->seen.empty(), look != mfwin::kNotHandled) << std::hex << look;
            EXPECT_EQ(result, look != mfwin::kNotHandled ? look : mfwin::kHandled);
        }
        delete w;
    });
}

TEST_F(Windows, TheRegistryKnowsLiveWindowsOnly)
{
    host.Call([this] {
        mfWindowManager* registry = app->GetWindowManager();
        Recorder* a = Open({0, 0, 9, 9});
        Recorder* b = Open({0, 0, 9, 9});
        EXPECT_TRUE(registry->IsValidWindow(a));
        EXPECT_EQ(b->GetSequence(), a->GetSequence() + 1);
        int untouched = -7;
        registry->RegisterWindow(nullptr, &untouched);
        EXPECT_EQ(untouched, -7);
        delete a;
        EXPECT_FALSE(registry->IsValidWindow(a));
        Recorder* c = Open({0, 0, 9, 9});
        EXPECT_EQ(c->GetSequence(), b->GetSequence() + 1) << "numbers are never reused";
        EXPECT_EQ(b->SendMessage(0x300123, 0, 0), mfwin::kHandled);
        b->Destroy();
        EXPECT_EQ(b->GetWindowState(), kMfWindowDestroyed);
        EXPECT_EQ(b->SendMessage(0x300123, 0, 0), mfwin::kNotHandled) << "a destroyed window takes nothing";
        delete b;
        delete c;
    });
}

TEST_F(Windows, ATransparentWindowAsksItsParentToRepaint)
{
    host.Call([this] {
        Recorder* parent = Open({0, 0, 99, 99});
        Recorder* child = Open({10, 10, 49, 49}, 0x100, parent);
        EXPECT_EQ(mfWindow::ConvertPalStyle(0x100), 2);
        EXPECT_EQ(mfWindow::ConvertPalStyle(0x301), 4 | 2 | 0x100000);
        parent->updates = 0;
        child->UpdateWindow();
        EXPECT_EQ(parent->updates, 1);
        // A style set later reaches the platform window the same way, both ways.
        Recorder* later = Open({10, 10, 49, 49}, 0, parent);
        parent->updates = 0;
        later->UpdateWindow();
        EXPECT_EQ(parent->updates, 0);
        later->SetWindowStyle(0x100 | 1);
        EXPECT_EQ(later->GetWindowStyle(), 0x101u);
        later->UpdateWindow();
        EXPECT_EQ(parent->updates, 1);
        later->SetWindowStyle(0);
        later->UpdateWindow();
        EXPECT_EQ(parent->updates, 1);
        delete later;
        delete child;
        delete parent;
    });
}

TEST_F(Windows, WindowAttributesGoToThePlatformWindow)
{
    host.Call([this] {
        Recorder* window = Open({0, 0, 9, 9});
        long user = 0;
        EXPECT_EQ(window->GetWindowAttribute(kAttributeUserData, &user), 1);
        EXPECT_EQ(user, reinterpret_cast<long>(window)) << "the window the platform calls back";
        EXPECT_EQ(window->SetWindowAttribute(kAttributeZOrder, 7), 1);
        long order = 0;
        window->GetWindowAttribute(kAttributeZOrder, &order);
        EXPECT_EQ(order, 7);
        EXPECT_EQ(window->GetWindowAttribute(kAttributeZOrder, nullptr), 1);
        delete window;
        Recorder unmade;
        EXPECT_EQ(unmade.SetWindowAttribute(kAttributeZOrder, 7), 0) << "no platform window";
        long none = 5;
        EXPECT_EQ(unmade.GetWindowAttribute(kAttributeZOrder, &none), 1);
        EXPECT_EQ(none, 5);
    });
}

TEST_F(Windows, ACanvasScrollsWhenLargerThanTheWindow)
{
    host.Call([this] {
        Recorder* w = Open({0, 0, 99, 99});
        w->SetCanvasSize(101, 100);
        EXPECT_TRUE(w->IsScrollable()) << "one pixel wider, set as the canvas";
        w->MoveWindow({0, 0, 99, 99}, 0);
        EXPECT_FALSE(w->IsScrollable()) << "a move needs more than width + 1";
        w->SetCanvasSize(100, 100);
        EXPECT_FALSE(w->IsScrollable());
        delete w;
    });
}

TEST_F(Windows, ADragPastTheTopPinsTheViewportAtZero)
{
    host.Call([this] {
        Recorder* w = Open({0, 0, 99, 99});
        w->SetCanvasSize(100, 400);
        w->SetViewPort(0, 50);
        w->SendMessage(0x200A, 0, 10 | 10 << 16);  // a press resets the drag sums
        EXPECT_EQ(w->SendMessage(kMfDragMessage, 0, mfGestureRecognizer::Pack(0, 80)), mfwin::kHandled);
        int x = -1, y = -1;
        w->GetViewPort(&x, &y);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w->SendMessage(kMfDragMessage, 0, mfGestureRecognizer::Pack(0, -500)), mfwin::kHandled);
        w->GetViewPort(&x, &y);
        EXPECT_EQ(y, 300) << "and past the bottom at the canvas' end";
        w->SetCanvasSize(100, 100);
        EXPECT_EQ(w->SendMessage(kMfDragMessage, 0, 0), mfwin::kNotHandled) << "not scrollable";
        delete w;
    });
}

TEST_F(Windows, AFlingWhoseNextStepCannotBeScheduledEndsAfterItsFirst)
{
    // This device has no applet form to run the shell's deferred callbacks: the first step
    // moves the viewport, then the fling ends instead of staying on with no step to come.
    Recorder* w = nullptr;
    host.Advance(1000);
    host.Call([&] {
        w = Open({0, 0, 99, 99});
        w->SetCanvasSize(100, 2000);
        w->SetViewPort(0, 500);
        EXPECT_EQ(w->SendMessage(kMfFlickMessage, 0, static_cast<uint32_t>(-1000)), mfwin::kHandledDone);
        EXPECT_EQ(w->GetPanningStatus(), 1);
    });
    host.Advance(100);
    host.Call([&] {
        int x = -1, y = -1;
        w->GetViewPort(&x, &y);
        EXPECT_GT(y, 500) << "an upward flick scrolls the content down";
        EXPECT_LT(y, 500 + 359);
        EXPECT_EQ(w->GetPanningStatus(), 0);
        // A zero flick posts one step, which finds the fling idle and ends it.
        EXPECT_EQ(w->SendMessage(kMfFlickMessage, 0, 0), mfwin::kHandledDone);
        w->SetCanvasSize(100, 100);
        EXPECT_EQ(w->SendMessage(kMfFlickMessage, 0, 1000), mfwin::kNotHandled) << "not scrollable";
    });
    host.Advance(100);
    host.Call([&] {
        EXPECT_EQ(w->GetPanningStatus(), 0);
        delete w;
    });
}

TEST_F(Windows, TheViewportFrameBufferComesAndGoesWithTheFlag)
{
    host.Call([this] {
        Recorder* window = Open({0, 0, 59, 39});
        void* held = nullptr;
        EXPECT_EQ(window->EnableViewportFrameBuffer(0), 0x40000000u) << "already off";
        const tqResult on = window->EnableViewportFrameBuffer(1);
        EXPECT_NE(on & 0x40000000u, 0u) << std::hex << on;
        EXPECT_EQ(window->IsEnableViewportFrameBuffer(), 1);
        window->GetHandle()->GetViewPortFB(&held);
        ASSERT_NE(held, nullptr) << "the platform window draws into it";
        static_cast<common_IUnknown*>(held)->Release();  // the hand-out's reference
        EXPECT_EQ(window->EnableViewportFrameBuffer(1), 0x40000000u) << "no change";
        EXPECT_EQ(window->EnableViewportFrameBuffer(0), 0x80000000u);
        EXPECT_EQ(window->IsEnableViewportFrameBuffer(), 0);
        held = nullptr;
        window->GetHandle()->GetViewPortFB(&held);
        EXPECT_EQ(held, nullptr);
        EXPECT_NE(window->EnableViewportFrameBuffer(1) & 0x40000000u, 0u) << "a new one after the old went";
        delete window;  // with its buffer on
    });
}

TEST_F(Windows, APivotHandedToTheApplicationReachesItsMainFrame)
{
    host.Call([this] {
        EXPECT_EQ(app->OnPivot_EventHandler(nullptr, 0), 0x40360100u) << "no main frame yet";
        Recorder* frame = Open({0, 0, 9, 9});
        app->SetMainFrame(frame);
        PAL_WINDOW_EVENT turn{0x7105, 0, 0, 0};
        EXPECT_EQ(app->OnPivot_EventHandler(&turn, 0), 0x40360100u);
        EXPECT_EQ(frame->seen, (std::vector<std::string>{"turned 0"}));
        app->SetMainFrame(nullptr);
        delete frame;
    });
}

// The application's start with each heap request refused in turn: it starts with its own
// applet as the shell's root, its window registry and its effects, or fails with 0x80300000
// having left nothing made, and the fixture's applet is root again.
class ApplicationStart : public UiTest {};

TEST_F(ApplicationStart, ARefusedRequestFailsTheStartWithNothingLeft)
{
    host.Call([this] {
        mfMMIFramework* framework = mfMMIFramework::Instance();
        // Whether the refusal came within the start.
        const auto startAndEnd = [&](long refused) {
            SettleShell();
            const long before = common::ComponentHeapBlocksInUse();
            auto* started = new TestApplication;
            framework->SetActiveApplication(started);
            common::RefuseComponentHeapRequest(refused);
            const tqResult result = started->Start(0, 0);
            const bool reached = common_IHeapInl_MemTest(1) != 0;
            common::RefuseComponentHeapRequest(0);
            efIApplet* root = nullptr;
            shell->GetRootApplet(&root);
            if (result == 0x40300000u) {
                EXPECT_NE(root, applet) << "request " << refused << " refused: its own applet is root";
                EXPECT_NE(started->GetWindowManager(), nullptr) << "request " << refused << " refused";
                EXPECT_NE(started->GetEffectManager(), nullptr) << "request " << refused << " refused";
            } else {
                EXPECT_EQ(result, 0x80300000u) << "request " << refused << " refused";
                EXPECT_EQ(root, applet) << "request " << refused << " refused";
                EXPECT_EQ(started->GetWindowManager(), nullptr) << "request " << refused << " refused";
                EXPECT_EQ(started->GetEffectManager(), nullptr) << "request " << refused << " refused";
            }
            started->End(0, 0);
            framework->SetActiveApplication(nullptr);
            delete started;
            SettleShell();
            if (refused != 0) {
                EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << refused << " refused";
            }
            return reached;
        };
        startAndEnd(0);  // the platform's own caches are made once
        long n = 1;
        while (n < 1000 && startAndEnd(n)) {
            ++n;
        }
        EXPECT_LT(n, 1000) << "the sweep reached the end of the requests";
        EXPECT_GT(n, 3) << "the applet, the window manager and the effect manager were each refused";
    });
}

}  // namespace
