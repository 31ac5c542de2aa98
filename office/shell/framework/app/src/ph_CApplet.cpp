// The host applet: host events filtered and posted into the middleware.
#include "common/component_heap.h"
#include "common/pl_heap.h"
#include "common/pl_trace.h"
#include "common/plx.h"
#include "porting/held_records.h"
#include "framework/pl_main.h"
#include "pal/engine_back_ends.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/ph_CShell.h"
#include "vantor/ph_CVirtualKeypad.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaObject.h"

namespace {

ph_CApplet* g_applet = nullptr;

constexpr int32_t kNoPosition = 0xFFFF;
constexpr int kHeapSize = 0xF00000;

}  // namespace

ph_CApplet* ph_CApplet::instance()
{
    if (g_applet == nullptr) {
        g_applet = new ph_CApplet;
    }
    return g_applet;
}

void ph_CApplet::destroyInstance() { g_applet = nullptr; }

ph_CApplet::~ph_CApplet()
{
    Destroy();
    if (g_applet == this) {
        g_applet = nullptr;
    }
}

bool ph_CApplet::Create(void* parameter) { return xbaApplet::Create(parameter); }

void ph_CApplet::Destroy()
{
    // The host may end the app before the start-up application's end came back as an event: the
    // middleware goes here, while the device's files and the host's globals it reaches still live.
    if (framework::MiddlewareRunning()) {
        pl_IMain_Terminate();
    }
    xbaApplet::Destroy();
    Finalize();
}

xbaVirtualKeypad* ph_CApplet::VirtualKeypad() { return ph_CVirtualKeypad::existing(); }

void ph_CApplet::StartTrace() { XTRACE_Initialize(587, 0x1C0004, 63, "xtrace.log"); }

void ph_CApplet::Finalize()
{
    XTRACE(1, 0x40000, 8, "ph_CApplet::Destroy()");
    // A picture's path the shell took and no receiver came for has no one else to free it.
    porting::ReleaseAllRecords(porting::RecordKind::PicturePath, common_IHeapInl_Free);
    ph_CGlVarMgr_finalize();
    xbaGlVarMgr_finalize();
}

void ph_CApplet::OnCreate(void* parameter)
{
    xbaApplet::OnCreate(parameter);
    ph_CGlVarMgr_initialize(nullptr);
    ph_CVirtualKeypad::instance()->Initialize();
    StartTrace();
    XTRACE(1, 0x40000, 8, "ph_CApplet::Create()");
    framework::SetScreenSize(GetWidth(), GetHeight());
    framework::SetMiddlewareSteps({pal::UseEngineBackEnds, pal::RestoreEngineBackEnds});
    pl_IMain_CreateApplet(reinterpret_cast<long>(this), kHeapSize, kHeapSize, 0, 0);
}

bool ph_CApplet::OnHandleEvent(unsigned type, unsigned param1, unsigned long param2)
{
    if (type == 4097) {
        CloseApplet(type, param1, param2);
    } else if (type >= 4099 && type <= 4105) {
        SendTouchEvent(type, param1, param2);
    } else if (type == 4106 || type == 4108) {
        SendKeyEvent(type, param1, param2);
    } else {
        SendEventToShell(type, param1, param2);
    }
    return true;
}

// The records of 4111 (call-back record, event copy) and 4109 (four words) come by the handles
// of blocks of the porting heap; they are freed here after use. 4121 and 4122 carry a picture's
// path in an inline-heap block.
void ph_CApplet::SendEventToShell(unsigned type, unsigned param1, unsigned long param2)
{
    const auto handle = static_cast<uint32_t>(param2);
    if (type == 4111) {
        auto* record = static_cast<PLX_SHELL_CB_RECORD*>(porting::ReleaseRecord(porting::RecordKind::CallBack, param1));
        void* event = porting::ReleaseRecord(porting::RecordKind::CallBackEvent, handle);
        plx_IShell_CBEvent(event, record, nullptr);
        pl_IHeap_Free(event);
        pl_IHeap_Free(record);
        return;
    }
    if (type == 4109) {
        if (auto* words = static_cast<uint32_t*>(porting::ReleaseRecord(porting::RecordKind::WindowEvent, handle))) {
            ph_CShell::instance()->sendWindowEvent(words[0], words[2], words[3]);
            pl_IHeap_Free(words);
        }
        return;
    }
    if (type == 4121 || type == 4122) {
        // The picture's path is the taker's to free; an event the shell did not take gives it
        // back (a taker that released it leaves nothing held); one a taker left held goes at the
        // end, in Finalize.
        if (ph_CShell::instance()->sendEventToShell(type, param1, handle) == 0) {
            common_IHeapInl_Free(porting::ReleaseRecord(porting::RecordKind::PicturePath, handle));
        }
        return;
    }
    if (type == 4113) {
        param1 = 0;
        param2 = 0;
    }
    ph_CShell::instance()->sendEventToShell(type, param1, static_cast<uint32_t>(param2));
}

void ph_CApplet::CloseApplet(unsigned type, unsigned param1, unsigned long param2)
{
    PreCloseAction();
    SendEventToShell(type, param1, param2);
}

void ph_CApplet::SendKeyEvent(unsigned type, unsigned param1, unsigned long param2)
{
    SendEventToShell(type, param1, param2);
}

void ph_CApplet::SendTouchEvent(unsigned type, unsigned param1, unsigned long param2)
{
    const auto x = static_cast<int32_t>(param2 & 0xFFFF);
    const auto y = static_cast<int32_t>((param2 >> 16) & 0xFFFF);
    switch (type) {
        case 4099:
            SendEventToShell(4099, 0, param2);
            touching_ = 1;
            lastPressX_ = x;
            lastPressY_ = y;
            lastPressTime_ = GetTimeTick();
            return;
        case 4100:
            if (touching_ == 0 || (x == lastMoveX_ && y == lastMoveY_)) {
                return;
            }
            // The first move after a press goes on at the fourth position, then every third.
            if (moveCounter_ <= 2) {
                ++moveCounter_;
                return;
            }
            lastMoveX_ = x;
            lastMoveY_ = y;
            moveCounter_ = 0;
            SendEventToShell(4100, 0, param2);
            moveCounter_ = 1;
            return;
        case 4101:
            if (touching_ == 0) {
                return;
            }
            touching_ = 0;
            moveCounter_ = 0;
            lastMoveX_ = lastMoveY_ = kNoPosition;
            SendEventToShell(4101, 0, param2);
            return;
        case 4105:
            SendEventToShell(4105, 0, param2);
            touching_ = 1;
            lastPressX_ = lastPressY_ = kNoPosition;
            lastPressTime_ = GetTimeTick();
            return;
        default: SendEventToShell(type, param1, param2); return;
    }
}
