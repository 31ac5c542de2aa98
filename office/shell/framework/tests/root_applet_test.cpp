// Host events through the middleware to the root applet: the host applet's filter (a press
// and five moves forward only the fourth move), the translator's codes, the pointer events to
// OnMouseEvent, the others to IPostEvent, each shown first to OnPreSystemEvent and the paint
// call after the queue empties; and the root applet's succession.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "device_fixture.h"
#include "framework/palCShell.h"
#include "framework/pl_main.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/base/string.h"
#include "porting/held_records.h"
#include "recording_root.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/ph_CShell.h"
#include "vantor/xbaApplet.h"

namespace {

class RootApplet : public DeviceTest {};

TEST_F(RootApplet, HostEventsReachTheRootAppletFiltered)
{
    OnDevice([] {
        tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        GetMainInfo()->state = 1;  // as while the start-up application runs
        ph_CGlVarMgr_initialize(nullptr);
        palCShell* shell = palCShell::Instance();
        ASSERT_NE(shell, nullptr);
        PAL_HOST_EVENT key{4106, 5, 0};
        EXPECT_EQ(pl_IMain_PostEvent(&key), 0x80300000u) << "no root applet";

        RecordingRoot root("root");
        ASSERT_EQ(shell->SetRootApplet(&root, 1), 0x40360100u);
        ph_CApplet* applet = ph_CApplet::instance();
        applet->SendTouchEvent(4099, 0, PackPoint(10, 20));
        for (int k = 1; k <= 5; ++k) {
            applet->SendTouchEvent(4100, 0, PackPoint(10 + k, 20 + k));
        }
        applet->SendTouchEvent(4101, 0, PackPoint(15, 25));
        applet->SendKeyEvent(4106, 5, 0);
        applet->SendKeyEvent(4106, 7, 0);
        const std::vector<std::string> expected = {
            "root activate 1", "root pre 200A 0 14000A", "root mouse 200A 0 14000A",
            "root paint",      "root pre 2016 0 18000E", "root mouse 2016 0 18000E",
            "root paint",      "root pre 200B 0 19000F", "root mouse 200B 0 19000F",
            "root paint",      "root pre 2007 72 0",     "root post 2007 72 0",
            "root paint",      "root pre 2007 1 0",      "root post 2007 1 0",
            "root paint",
        };
        EXPECT_EQ(root.lines, expected) << "of the five moves only the fourth, (14, 24), goes on; key 7 is the "
                                           "browser's 1, key 5 has no browser value (5 + 109)";

        // A complete pal event reaches the applet whole, its record held only while posted.
        root.lines.clear();
        EXPECT_EQ(ph_CShell::instance()->sendWindowEvent(0x2030, 7, 0xABCDEF01u), 1);
        EXPECT_EQ(root.lines,
                  (std::vector<std::string>{"root pre 2030 7 ABCDEF01", "root post 2030 7 ABCDEF01", "root paint"}));
        std::vector<uint32_t> free;
        for (uint32_t h = porting::HoldRecord(porting::RecordKind::WindowEvent, &root); h != 0;
             h = porting::HoldRecord(porting::RecordKind::WindowEvent, &root)) {
            free.push_back(h);
        }
        EXPECT_EQ(free.size(), porting::kHeldRecordsAtMost) << "the record was given back after the post";
        EXPECT_EQ(ph_CShell::instance()->sendWindowEvent(0x2031, 0, 0), 0) << "nothing posted with the table full";
        for (uint32_t h : free) {
            porting::ReleaseRecord(porting::RecordKind::WindowEvent, h);
        }
        EXPECT_EQ(root.lines.size(), 3u);

        // Text from another application reaches the applet by the handle of its record,
        // which names the text while the event is handled, and nothing after.
        root.lines.clear();
        std::string received;
        uint32_t textHandle = 0;
        root.onPost = [&](const uint32_t* event) {
            textHandle = event[3];
            if (const auto* text =
                    static_cast<const char*>(porting::HeldRecord(porting::RecordKind::Text, textHandle))) {
                received = text;
            }
        };
        const Kwd::Base::String text(L"a note from afar");
        applet->HandleUserEvent(&text);
        root.onPost = nullptr;
        EXPECT_EQ(received, "a note from afar");
        EXPECT_NE(textHandle, 0u);
        EXPECT_EQ(porting::HeldRecord(porting::RecordKind::Text, textHandle), nullptr) << "given back after the event";
        ASSERT_EQ(root.lines.size(), 3u);
        EXPECT_EQ(root.lines[1].rfind("root post 300009 0 ", 0), 0u) << root.lines[1];

        // A picture's path the root applet took is its to free: the form keeps its hands off.
        root.lines.clear();
        void* path = common_IHeapInl_Alloc(16);
        const uint32_t pathHandle = porting::HoldRecord(porting::RecordKind::PicturePath, path);
        applet->SendEventToShell(4121, 1, pathHandle);
        EXPECT_EQ(porting::HeldRecord(porting::RecordKind::PicturePath, pathHandle), path)
            << "still held for the taker";
        common_IHeapInl_Free(porting::ReleaseRecord(porting::RecordKind::PicturePath, pathHandle));
        ASSERT_EQ(root.lines.size(), 3u);
        EXPECT_EQ(root.lines[1].rfind("root post 7124 1 ", 0), 0u) << root.lines[1];

        // The platform's status: while inactive nothing is dispatched; 0x2002 goes at once.
        root.lines.clear();
        const uint32_t inactive[4] = {0x6001, 0, 0, 0};
        const uint32_t active[4] = {0x6001, 0, 1, 0};
        const uint32_t queued[4] = {0x2030, 0, 7, 0};
        const uint32_t atOnce[4] = {0x2002, 0, 8, 0};
        EXPECT_EQ(shell->PostEventToShell(nullptr, inactive), 0x40360100u);
        EXPECT_FALSE(shell->PlatformActive());
        shell->PostEventToShell(nullptr, queued);
        shell->PostEventToShell(nullptr, atOnce);
        shell->DispatchShellEvent();
        EXPECT_EQ(root.lines, (std::vector<std::string>{"root post 2002 8 0"}));
        EXPECT_EQ(shell->QueuedEvents(), 1);
        shell->PostEventToShell(nullptr, active);
        shell->DispatchShellEvent();
        EXPECT_EQ(root.lines, (std::vector<std::string>{"root post 2002 8 0", "root post 2030 7 0", "root paint"}));

        RecordingRoot second("second");
        shell->SetRootApplet(&second, 0);
        EXPECT_EQ(root.lines.back(), "root deactivate");
        EXPECT_EQ(second.lines, (std::vector<std::string>{"second activate 0"}));
        EXPECT_TRUE(shell->IsValidApplet(&root));
        EXPECT_EQ(shell->RemoveApplet(&second), 0x40360100u);
        EXPECT_EQ(second.lines.back(), "second deactivate");
        EXPECT_EQ(root.lines.back(), "root activate 1") << "the list's first takes the root's place";
        efIApplet* now = nullptr;
        EXPECT_TRUE(shell->GetRootApplet(&now));
        EXPECT_EQ(now, &root);
        EXPECT_FALSE(shell->GetRootApplet(nullptr));
        EXPECT_EQ(shell->RemoveApplet(&second), 0x80300000u) << "not on the list";

        // A refused list entry changes nothing: the root stays root and on the list, a new
        // applet is neither.
        RecordingRoot third("third");
        root.lines.clear();
        common::RefuseComponentHeapRequest(1);
        EXPECT_EQ(shell->SetRootApplet(&root, 0), 0x80300000u);
        common::RefuseComponentHeapRequest(1);
        EXPECT_EQ(shell->SetRootApplet(&third, 1), 0x80300000u);
        common::RefuseComponentHeapRequest(0);
        EXPECT_TRUE(shell->GetRootApplet(&now));
        EXPECT_EQ(now, &root);
        EXPECT_TRUE(shell->IsValidApplet(&root)) << "still on the list";
        EXPECT_FALSE(shell->IsValidApplet(&third));
        EXPECT_TRUE(root.lines.empty()) << "neither deactivated nor activated again";
        EXPECT_TRUE(third.lines.empty());
        EXPECT_EQ(shell->SetRootApplet(&root, 0), 0x40360100u) << "again root, once on the list";
        EXPECT_EQ(shell->RemoveApplet(&root), 0x40360100u);
        EXPECT_FALSE(shell->IsValidApplet(&root));

        EXPECT_TRUE(shell->GetRootApplet(&now));
        EXPECT_EQ(now, nullptr);

        ph_CGlVarMgr_finalize();
        delete applet;  // never added to a frame, which would delete it
        ph_CApplet::destroyInstance();
        GetMainInfo()->state = 0;
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
    });
}

// A picture's path the shell took is the taker's; one no taker came for goes with the applet
// at the application's end, and one the taker freed is not freed again.
TEST_F(RootApplet, APicturePathNoOneTookGoesAtTheEnd)
{
    OnDevice([] {
        tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        GetMainInfo()->state = 1;
        ph_CGlVarMgr_initialize(nullptr);
        RecordingRoot root("root");
        ASSERT_EQ(palCShell::Instance()->SetRootApplet(&root, 1), 0x40360100u);
        ph_CApplet* applet = ph_CApplet::instance();
        const long before = common::ComponentHeapBlocksInUse();
        uint32_t handles[3] = {};
        for (uint32_t& handle : handles) {
            handle = porting::HoldRecord(porting::RecordKind::PicturePath, common_IHeapInl_Alloc(16));
            ASSERT_NE(handle, 0u);
            applet->SendEventToShell(4121, 1, handle);
        }
        common_IHeapInl_Free(porting::ReleaseRecord(porting::RecordKind::PicturePath, handles[1]));
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before + 2) << "the other two wait for a taker";
        uint32_t words[4] = {};
        const uint32_t other = porting::HoldRecord(porting::RecordKind::WindowEvent, words);

        delete applet;
        ph_CApplet::destroyInstance();
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
        for (const uint32_t handle : handles) {
            EXPECT_EQ(porting::HeldRecord(porting::RecordKind::PicturePath, handle), nullptr);
        }
        EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, other), words) << "only paths go";
        palCShell::Instance()->RemoveApplet(&root);
        GetMainInfo()->state = 0;
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
    });
}

}  // namespace
