#include "framework/pl_main.h"

#include <new>

#include "common/component.h"
#include "common/pl_results.h"
#include "framework/middlewareComponent.h"
#include "framework/tqCQuorlinFramework.h"

namespace {

int32_t g_screen[2] = {0, 0};
framework::MiddlewareSteps g_steps = {nullptr, nullptr};
// Between the start's initialisation and its end.
bool g_running = false;

efIMiddleware* Middleware()
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    return framework != nullptr ? static_cast<efIMiddleware*>(framework->GetMiddlewareFunctions()) : nullptr;
}

tqResult TerminateStartUp(uint32_t value1, uint32_t value2, palCShell*)
{
    return OnTerminateStartUpApp(value1, value2);
}

}  // namespace

namespace framework {
void SetScreenSize(int32_t width, int32_t height)
{
    g_screen[0] = width;
    g_screen[1] = height;
}

void SetMiddlewareSteps(MiddlewareSteps steps) { g_steps = steps; }

bool MiddlewareRunning() { return g_running; }
}  // namespace framework

extern "C" {

PAL_STARTUP_INFO* GetMainInfo()
{
    bool created = false;
    void* memory = tqCQuorlinShareObj::GetStartUpObj(sizeof(PAL_STARTUP_INFO), &created);
    if (memory == nullptr) {
        return nullptr;
    }
    return created ? new (memory) PAL_STARTUP_INFO{} : static_cast<PAL_STARTUP_INFO*>(memory);
}

tqResult OnTerminateStartUpApp(uint32_t applet, uint32_t value)
{
    PAL_STARTUP_INFO* info = GetMainInfo();
    if (info == nullptr) {
        return 0x80000000u;
    }
    info->applet = applet;
    info->value = value;
    info->state = 0;
    return 0x40000000u;
}

tqResult pl_IPlatform_Initilize(void*, int32_t* out)
{
    if (out != nullptr) {
        out[0] = g_screen[0];
        out[1] = g_screen[1];
    }
    return pl::kOk;
}

tqResult pl_IPlatform_Finalize(uint32_t, uint32_t) { return pl::kOk; }

tqResult pl_IMain_Initialize(uint32_t applet, int32_t heapSize)
{
    return pl_IMain_InitializeEx(applet, heapSize, heapSize, 0, 0);
}

tqResult pl_IMain_InitializeEx(uint32_t applet, int32_t heapSize, int32_t heapLimit, int32_t option1, int32_t option2)
{
    tqCQuorlinShareObj::CreateShareObj();
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr) {
        return framework::kNoFramework | 0x300000u;
    }
    const tqResult result = framework->InitializeMiddleware(heapSize, heapLimit, option1, option2);
    if (!common::Succeeded(result)) {
        return result | 0x300000u;
    }
    if (g_steps.started != nullptr) {
        g_steps.started();
    }
    int32_t size[2] = {0, 0};
    pl_IPlatform_Initilize(nullptr, size);
    efIMiddleware* middleware = Middleware();
    middleware->SetPlatformWindow(static_cast<long>(applet), size[0], size[1]);
    middleware->SetTerminateStartUpAppOperation(TerminateStartUp);
    if (PAL_STARTUP_INFO* info = GetMainInfo()) {
        info->state = 1;
    }
    g_running = true;
    return pl::kOk;
}

tqResult pl_IMain_StartApplication(const char* name, const char* arguments, int value1, int value2)
{
    efIMiddleware* middleware = Middleware();
    return middleware != nullptr ? middleware->StartApplication(name, arguments, value1, value2) : pl::kFailed;
}

tqResult pl_IMain_PostEvent(PAL_HOST_EVENT* event)
{
    PAL_STARTUP_INFO* info = GetMainInfo();
    if (info == nullptr) {
        return pl::kFailed;
    }
    tqResult result = pl::kOk;
    if (info->state == 1) {
        efIMiddleware* middleware = Middleware();
        result = middleware != nullptr ? middleware->PostEvent(event) : pl::kFailed;
    }
    if (info->state == 1) {
        tqCQuorlinFramework::Instance()->CanUnloadComponents();
        return result;
    }
    // The start-up application ended during or before this event.
    return pl_IMain_Terminate();
}

tqResult pl_IMain_Terminate()
{
    PAL_STARTUP_INFO* info = GetMainInfo();
    if (info == nullptr) {
        return pl::kFailed;
    }
    g_running = false;
    const tqResult result = pl_IPlatform_Finalize(info->applet, info->value);
    if (efIMiddleware* middleware = Middleware()) {
        middleware->SetTerminateStartUpAppOperation(nullptr);
    }
    if (tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance()) {
        framework->FinalizeMiddleware(g_steps.finishing);
    }
    return result;
}

tqResult pl_IMain_CreateApplet(long applet, int heapSize, int heapLimit, int option1, int option2)
{
    const tqResult result = pl_IMain_InitializeEx(static_cast<uint32_t>(applet), heapSize, heapLimit, option1, option2);
    if (!common::Succeeded(result)) {
        return result;
    }
    return pl_IMain_StartApplication("RazUruzedApp", "0x00000000", 0, 0);
}

}  // extern "C"
