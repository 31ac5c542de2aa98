#include "ui/dvAppMain.h"

#include <new>

#include "common/porting.h"
#include "porting/held_records.h"
#include "result_words.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "ui/dvMainFrame.h"
#include "ui/dvResManager.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr tqResult kConsumed = 0x40360101u;
constexpr tqResult kNotConsumed = 0x40360100u;
constexpr uint32_t kRotation = 0x7105, kStop = 0x300001;
constexpr uint8_t kCommandCloseApplication = 1;

// The platform events the main frame answers: going to the background and back, the input
// method, results of the camera, gallery, printing, speech and clipboard, the end of a
// rotation effect and a document opened from outside.
bool ForMainFrame(uint32_t code)
{
    switch (code) {
        case 0x1003:
        case 0x1006:
        case 0x1007:
        case 0x7108:
        case 0x7109:
        case 0x7113:
        case 0x300007:
        case 0x300008:
        case 0x300009: return true;
        default: return (code >= 0x7118 && code <= 0x7121) || (code >= 0x7124 && code <= 0x7128);
    }
}

}  // namespace

dvAppMain::~dvAppMain()
{
    dvAppMain::DestroyAppObjects();
    if (dvSingletonMgr::Active() == singletons_) {
        dvSingletonMgr::SetActive(nullptr);
    }
    delete singletons_;
    singletons_ = nullptr;
    mfMMIFramework::FreeInstance();
    StopHeapPool();
}

// The engine component's pool lives in its own library; nothing else brings this copy up.
void dvAppMain::StartHeapPool()
{
    if (gpMemPool == nullptr) {
        ownsHeapPool_ = ::StartHeapPool(BGetAvailableMemSize()) != 0;
    }
}

void dvAppMain::StopHeapPool()
{
    if (ownsHeapPool_) {
        ::StopHeapPool();
        ownsHeapPool_ = false;
    }
}

tqResult dvAppMain::Start(int argument, int path)
{
    mfMMIFramework* framework = mfMMIFramework::Instance();
    if (framework == nullptr) {
        return 0x80300000u;
    }
    framework->SetActiveApplication(this);
    StartHeapPool();
    const tqResult started = mfApplication::Start(argument, path);
    if (ui_result::Failed(started)) {
        return started;
    }
    return CreateAppObjects(argument, path) != 0 ? 0x40300000u : 0x80300000u;
}

tqResult dvAppMain::End(int a, int b) { return mfApplication::End(a, b); }

int dvAppMain::CreateAppObjects(int argument, int path)
{
    return CreateSingletonManager() != 0 && CreateResourceManager() != 0 && CreateMainFrame(argument, path) != 0;
}

int dvAppMain::CreateSingletonManager()
{
    singletons_ = new (std::nothrow) dvSingletonMgr;
    if (singletons_ == nullptr) {
        return 0;
    }
    dvSingletonMgr::SetActive(singletons_);
    return 1;
}

int dvAppMain::CreateResourceManager()
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr && resources->Create() == 1 ? 1 : 0;
}

int dvAppMain::CreateMainFrame(int, int path)
{
    auto* frame = new (std::nothrow) dvMainFrame;
    if (frame == nullptr) {
        return 0;
    }
    mainFrame_ = frame;
    SetMainFrame(frame);
    // The main frame has no layout of its own: its first screen is the file manager.
    if (frame->Create(nullptr, nullptr, StartPath(path)) == 0) {
        ForgetMainFrame();
        return 0;
    }
    frame->ShowWindow(1, 0);
    return 1;
}

const char* dvAppMain::StartPath(int path)
{
    // Read, not taken: whoever started the application holds the text while the start runs.
    return static_cast<const char*>(porting::HeldRecord(porting::RecordKind::Text, static_cast<uint32_t>(path)));
}

void dvAppMain::ForgetMainFrame()
{
    dvMainFrame* frame = mainFrame_;
    mainFrame_ = nullptr;
    SetMainFrame(nullptr);
    delete frame;
}

void dvAppMain::DestroyAppObjects()
{
    if (mainFrame_ != nullptr) {
        mainFrame_->SendMessage(kHideKeypadMessage, 0, 0);
        // The main frame is the first form: closing them all deletes it last.
        if (dvWndManager* windows = dvWndManager::instance()) {
            windows->CloseAll();
            mainFrame_ = nullptr;
            SetMainFrame(nullptr);
        }
        ForgetMainFrame();
    }
    mfApplication::DestroyAppObjects();
}

tqResult dvAppMain::OnAppletEventHandler(PAL_WINDOW_EVENT* event, long, long)
{
    if (event == nullptr) {
        return kNotConsumed;
    }
    if (event->type == kRotation) {
        OnPivot();
        return kNotConsumed;
    }
    if (event->type == kStop) {
        OnAppStop();
        return kNotConsumed;
    }
    if (!ForMainFrame(event->type) || mainFrame_ == nullptr) {
        return kNotConsumed;
    }
    mainFrame_->SendMessage(event->type, event->param1, event->param2);
    return kConsumed;
}

void dvAppMain::OnPivot()
{
    if (dvWndManager* windows = dvWndManager::instance()) {
        windows->Pivot();
    }
}

void dvAppMain::OnAppStop()
{
    if (mainFrame_ != nullptr) {
        mainFrame_->PostMessage(dvViewGroup::kCommandMessage, kCommandCloseApplication, 0);
    }
}
