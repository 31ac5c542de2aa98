#include "ui/mfApplication.h"

#include <new>

#include "common/component_heap.h"
#include "framework/tqCQuorlinFramework.h"
#include "pal/palCApplet.h"
#include "result_words.h"
#include "ui/mfEffectManager.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"

void* mfApplication::operator new(size_t size) noexcept { return common_IHeapInl_Alloc(static_cast<int>(size)); }
void mfApplication::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

mfApplication::~mfApplication() { End(0, 0); }

tqResult mfApplication::AddRef()
{
    if (refs_ > 0) {
        return 0x80300000u;
    }
    refs_ = 1;
    return 0x40300000u;
}

tqResult mfApplication::Release()
{
    if (--refs_ <= 0) {
        delete this;
    }
    return 0x40300000u;
}

tqResult mfApplication::Start(int, int)
{
    void* made = nullptr;
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr || !ui_result::Succeeded(framework->CreateInstance(kAppletClassId, &made)) ||
        made == nullptr) {
        return 0x80300000u;
    }
    applet_ = static_cast<palCApplet*>(static_cast<common_IUnknown*>(made));
    if (ui_result::Failed(applet_->ICreateApplet(nullptr, reinterpret_cast<long>(this)))) {
        return FailStart();
    }
    applet_->IRegisterHandler(&Applet_EventHandler);
    applet_->IUserAcceptEditKey(1);
    if (CreateWindowManager() == 0) {
        return FailStart();
    }
    effectManager_ = new (std::nothrow) mfEffectManager;
    return effectManager_ != nullptr ? 0x40300000u : FailStart();
}

tqResult mfApplication::FailStart()
{
    // A start that fails leaves nothing for the caller to end: no applet is left taking
    // the shell's events for an application that never ran.
    mfApplication::End(0, 0);
    return 0x80300000u;
}

tqResult mfApplication::End(int, int)
{
    DestroyAppObjects();
    if (applet_ != nullptr) {
        applet_->IRegisterHandler(nullptr);
        applet_->IDestroyApplet();
        applet_->Release();
        applet_ = nullptr;
    }
    return 0x40300000u;
}

int mfApplication::CreateWindowManager()
{
    windowManager_ = new (std::nothrow) mfWindowManager;
    return windowManager_ != nullptr ? 1 : 0;
}

void mfApplication::DestroyAppObjects()
{
    delete effectManager_;
    effectManager_ = nullptr;
    delete windowManager_;
    windowManager_ = nullptr;
}

unsigned int mfApplication::Applet_EventHandler(PAL_WINDOW_EVENT* event, long application, long extra)
{
    auto* app = reinterpret_cast<mfApplication*>(application);
    if (app == nullptr || event == nullptr) {
        return 0x80360100u;
    }
    if (event->type == 0x7010) {
        return app->OnChangeLocale_EventHandler(event, extra);
    }
    return app->OnAppletEventHandler(event, application, extra);
}

tqResult mfApplication::OnPivot_EventHandler(PAL_WINDOW_EVENT* event, long)
{
    if (effectManager_ != nullptr) {
        effectManager_->ProcessPivot(event != nullptr ? static_cast<int>(event->type) : 0);
    }
    if (mainFrame_ != nullptr) {
        mainFrame_->ChangeScreenDirection(0);
    }
    return 0x40360100u;
}
