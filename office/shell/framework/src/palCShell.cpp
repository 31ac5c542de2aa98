#include "framework/palCShell.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/pl_event.h"
#include "common/pl_fb.h"
#include "common/pl_shell.h"
#include "framework/palCGlVarList.h"
#include "framework/sensed_touch.h"
#include "framework/tqCQuorlinFramework.h"
#include "porting/network_events.h"
#include "xba/xbaHostApplet.h"

namespace {
constexpr tqResult kShellOk = 0x40360100u;
constexpr tqResult kShellFailed = 0x80300000u;
constexpr tqResult kNoRootApplet = 0x80360700u;
constexpr tqResult kNotPainted = 0x80320101u;
constexpr size_t kShellClassNameBytes = 50;

bool IsPointer(uint32_t code)
{
    return code == 0x200A || code == 0x200B || code == 0x200D || code == 0x200E || (code >= 0x2011 && code <= 0x2016) ||
           (code >= 0x2025 && code <= 0x2027);
}
}  // namespace

palCShell* palCShell::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarShell, &found))) {
        return static_cast<palCShell*>(found);
    }
    void* memory = common_IHeapInl_Alloc(static_cast<int>(sizeof(palCShell)));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* shell = new (memory) palCShell;
    palIGlVarMgr_RegisterVar(kGlVarShell, shell);
    return shell;
}

void palCShell::StaticFreeInstance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarShell, &found))) {
        auto* shell = static_cast<palCShell*>(found);
        shell->~palCShell();
        common_IHeapInl_Free(shell);
    }
}

namespace {
PAL_MakePooledDC g_makeDC = nullptr;
const PAL_NetworkHandlers* g_network = nullptr;
}  // namespace

void palCShell::SetDCMaker(PAL_MakePooledDC make) { g_makeDC = make; }

void palCShell::SetNetworkHandlers(const PAL_NetworkHandlers* handlers) { g_network = handlers; }

// 0x3000 carries a network event and its data word; 0x3001 to 0x3006 a socket's event.
tqResult palCShell::RouteNetworkEvent(const uint32_t* event)
{
    const uint32_t code = event[0];
    const uint32_t socketEvent = porting::SocketEventBit(code);
    if (g_network == nullptr || (code != porting::kNetworkEventCode && socketEvent == 0)) {
        return kShellFailed;
    }
    return code == porting::kNetworkEventCode ? g_network->onNetwork(event[2], event[3])
                                              : g_network->onSocket(event[2], socketEvent);
}

palIPooledDC* palCShell::CreateDC()
{
    palIPooledDC* dc = spareDCs_;
    if (dc == nullptr) {
        return g_makeDC != nullptr ? g_makeDC() : nullptr;
    }
    spareDCs_ = dc->nextSpare;
    dc->Renew(this);
    return dc;
}

void palCShell::ReleaseDC(palIPooledDC* dc)
{
    if (dc == nullptr) {
        return;
    }
    dc->Init();
    dc->nextSpare = spareDCs_;
    spareDCs_ = dc;
}

int palCShell::SpareDCs() const
{
    int count = 0;
    for (const palIPooledDC* dc = spareDCs_; dc != nullptr; dc = dc->nextSpare) {
        ++count;
    }
    return count;
}

palCShell::~palCShell()
{
    while (spareDCs_ != nullptr) {
        palIPooledDC* dc = spareDCs_;
        spareDCs_ = dc->nextSpare;
        delete dc;
    }
    if (dispatcher_ != nullptr) {
        dispatcher_->Release();
        dispatcher_ = nullptr;
    }
    ExitApplication();
    while (queue_.GetCount() > 0) {
        common_IHeapInl_Free(queue_.RemoveElementAt(0));
    }
    while (editControls_.GetCount() > 0) {
        common_IHeapInl_Free(editControls_.RemoveElementAt(0));
    }
    palIGlVarMgr_UnRegisterVar(kGlVarShell);
    rootApplet_ = nullptr;
}

bool palCShell::ClassOf(const char* name, char* className, size_t size)
{
    return name != nullptr && std::snprintf(className, size, "Quorlin:App:%s", name) < static_cast<int>(size);
}

tqResult palCShell::PostEvent(void* hostEvent)
{
    if (rootApplet_ == nullptr) {
        return kShellFailed;
    }
    PAL_WINDOW_EVENT event{};
    const tqResult translated = pl_IShell_EventTranslator(reinterpret_cast<void*>(platformWindow_),
                                                          static_cast<const PAL_HOST_EVENT_RECORD*>(hostEvent), &event);
    if ((translated & 0x80000000u) != 0 || event.code == 0) {
        return translated;
    }
    const uint32_t words[4] = {event.code, event.second, event.param1, event.param2};
    rootApplet_->OnPreSystemEvent(words);
    PostEventToShell(nullptr, words);
    if (dispatcher_ != nullptr) {
        dispatcher_->KillTimer();
    }
    DispatchShellEvent();
    return translated;
}

// The timer's ticks come back as timer events, which dispatch the queue; its own call-back
// has nothing to do.
void palCShell::StartDispatcherTimer()
{
    constexpr unsigned kDispatchAfterMs = 100;
    if (dispatcher_ == nullptr) {
        dispatcher_ = new palCTimer;
        if (dispatcher_ == nullptr) {
            return;
        }
        dispatcher_->AddRef();
    }
    const auto expired = [](void* shell) -> unsigned {
        static_cast<palCShell*>(shell)->OnEventDispatcherTimer(nullptr);
        return 0;
    };
    dispatcher_->SetTimer(kDispatchAfterMs, expired, this, 1, 0);
}

namespace {

// The slot of a profile service, or -1: services 2 and 3, then 5 to 14.
int ServiceSlot(int service)
{
    return service == 2 || service == 3 ? service - 2 : service >= 5 && service <= 14 ? service - 3 : -1;
}

// `from` into `to` when both are given.
tqResult CopyRect(const tq_tagRECT* from, tq_tagRECT* to)
{
    if (from == nullptr || to == nullptr) {
        return 0x80320101u;
    }
    *to = *from;
    return kShellOk;
}

}  // namespace

tqResult palCShell::SetProfileServiceInfo(int service, uint8_t value)
{
    const int slot = ServiceSlot(service);
    if (slot < 0) {
        return kShellFailed;
    }
    profileServices_[slot] = value;
    return kShellOk;
}

uint8_t palCShell::GetProfileServiceInfo(int service) const
{
    const int slot = ServiceSlot(service);
    return slot < 0 ? 0 : profileServices_[slot];
}

tqResult palCShell::SetPopupEdge(const tq_tagRECT* edge) { return CopyRect(edge, &popupEdge_); }
tqResult palCShell::GetPopupEdge(tq_tagRECT* edge) const { return CopyRect(&popupEdge_, edge); }
tqResult palCShell::ISetPltFixedDrawRect(const tq_tagRECT* rect) { return CopyRect(rect, &fixedDrawRect_); }
tqResult palCShell::IGetPltFixedDrawRect(tq_tagRECT* rect) const { return CopyRect(&fixedDrawRect_, rect); }

tqResult palCShell::SetRootApplet(efIApplet* applet, uint8_t flag)
{
    if (applet == nullptr) {
        return kShellFailed;
    }
    // The head taken first: a refused insertion leaves the list and the root as they were.
    if (applets_.InsertElementAt(applet, 0) == 0) {
        return kShellFailed;
    }
    for (int k = 1; k < applets_.GetCount(); ++k) {
        if (applets_.ElementAt(k) == applet) {
            applets_.RemoveElementAt(k);
            break;
        }
    }
    if (rootApplet_ != nullptr && rootApplet_ != applet) {
        rootApplet_->DeActiveateApplet();
    }
    rootApplet_ = applet;
    applet->ActivateApplet(flag);
    return kShellOk;
}

bool palCShell::GetRootApplet(efIApplet** out) const
{
    if (out == nullptr) {
        return false;
    }
    *out = rootApplet_;
    return true;
}

tqResult palCShell::RemoveApplet(efIApplet* applet)
{
    if (applet == nullptr || applets_.RemoveElement(applet) == nullptr) {
        return kShellFailed;
    }
    if (applet == rootApplet_) {
        applet->DeActiveateApplet();
        rootApplet_ = static_cast<efIApplet*>(applets_.GetCount() > 0 ? applets_.ElementAt(0) : nullptr);
        if (rootApplet_ != nullptr) {
            rootApplet_->ActivateApplet(1);
        }
    }
    return kShellOk;
}

bool palCShell::IsValidApplet(efIApplet* applet)
{
    for (int k = 0; k < applets_.GetCount(); ++k) {
        if (applets_.ElementAt(k) == applet) {
            return true;
        }
    }
    return false;
}

tqResult palCShell::AddEditControlItem(efIEditBox* editBox, uint32_t id)
{
    // The routing calls the box it finds for an id: a null one would be called later.
    if (editBox == nullptr) {
        return kShellFailed;
    }
    auto* record = static_cast<EditControl*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(EditControl))));
    if (record == nullptr) {
        return kShellFailed;
    }
    *record = EditControl{editBox, id};
    if (editControls_.AddTail(record) == 0) {
        common_IHeapInl_Free(record);
        return kShellFailed;
    }
    return kShellOk;
}

int palCShell::SearchEditControlItem(uint32_t id, efIEditBox** editBox)
{
    for (int k = 0; k < editControls_.GetCount(); ++k) {
        const auto* record = static_cast<const EditControl*>(editControls_.ElementAt(k));
        if (record->id == id) {
            if (editBox != nullptr) {
                *editBox = record->editBox;
            }
            return k;
        }
    }
    return -1;
}

int palCShell::SearchEditControlItem(efIEditBox* editBox)
{
    for (int k = 0; k < editControls_.GetCount(); ++k) {
        if (static_cast<const EditControl*>(editControls_.ElementAt(k))->editBox == editBox) {
            return k;
        }
    }
    return -1;
}

tqResult palCShell::RemoveEditControlItem(uint32_t id)
{
    const int at = SearchEditControlItem(id, nullptr);
    if (at < 0) {
        return kShellFailed;
    }
    common_IHeapInl_Free(editControls_.RemoveElementAt(at));
    return kShellOk;
}

tqResult palCShell::SetPlatformWindow(long window)
{
    platformWindow_ = window;
    return kShellOk;
}

tqResult palCShell::GetPlatformWindow(long* window)
{
    if (window == nullptr) {
        return kShellFailed;
    }
    *window = platformWindow_;
    return kShellOk;
}

tqResult palCShell::GetInfo(EPAL_DeviceInfoType type, PAL_DEVICE_INFO* out)
{
    if (out == nullptr) {
        return 0x80320101u;
    }
    switch (type) {
        case kDeviceInfoPhoneNumber: return pl_IShell_GetPhoneNumber(out->text);
        case kDeviceInfoUserAgent: return pl_IShell_GetUserAgent(out->text, sizeof out->text);
        case kDeviceInfoClientId: return pl_IShell_GetClientID(out->text);
        case kDeviceInfoLcdWidth: out->value = pl_IShell_GetLCDWidth(); break;
        case kDeviceInfoLcdHeight: out->value = pl_IShell_GetLCDHeight(); break;
        case kDeviceInfoScreenWidth: out->value = screenWidth_; break;
        case kDeviceInfoScreenHeight: out->value = screenHeight_; break;
        case kDeviceInfoAnnunciatorHeight: out->value = pl_IShell_GetAnnunciatorHeight(); break;
        case kDeviceInfoDeviceByte: {
            int32_t value = 0;
            pl_IShell_GetDeviceInfoValue(kDeviceInfoDeviceByte, &value, 0);
            out->byte = static_cast<uint8_t>(value);
            break;
        }
        default: break;
    }
    return kShellOk;
}

tqResult palCShell::VoiceCall(const char* number) { return pl_IShell_VoiceCall(number); }

tqResult palCShell::PostEventToSystem(const uint32_t* event) { return pl_IShell_PostEvent(platformWindow_, event); }

tqResult palCShell::RefreshScreen()
{
    return rootApplet_ != nullptr ? rootApplet_->OnPostSystemEvent() : kNoRootApplet;
}

tqResult palCShell::IRefreshScreenEx(const tq_tagRECT* rect)
{
    if (rootApplet_ == nullptr) {
        return kNoRootApplet;
    }
    return rootApplet_->PaintLimitRect(rect) ? kShellOk : kNotPainted;
}

tqResult palCShell::IPeekPlatformEvent(uint32_t* event) { return pl_IShell_PeekPlatformEvent(event); }

tqResult palCShell::GetDefaultFontPath(char* path, size_t size) { return pl_IShell_GetDefaultFontPath(path, size); }

tqResult palCShell::GetFontPath(int32_t* count, char** paths) { return pl_IShell_GetFontPath(count, paths); }

tqResult palCShell::StartApplication(const char* name, const char* arguments, int value1, int value2)
{
    (void)arguments;
    char className[kShellClassNameBytes];
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr || !ClassOf(name, className, sizeof className)) {
        return kShellFailed;
    }
    auto* record = static_cast<Running*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(Running))));
    if (record == nullptr) {
        return kShellFailed;
    }
    void* object = nullptr;
    const tqResult result = framework->CreateInstanceWithDynamicClass(className, &object);
    ECLSID id = 0;
    framework->GetDynamicClassID(className, &id);
    if (common::Succeeded(result) && object != nullptr && running_.AddTail(record) != 0) {
        *record = Running{static_cast<common_IApplication*>(static_cast<common_IUnknown*>(object)), id};
        record->application->Start(value1, value2);
    } else {
        if (object != nullptr) {
            static_cast<common_IUnknown*>(object)->Release();
        }
        common_IHeapInl_Free(record);
    }
    DispatchShellEvent();
    if (currentCode_ == 0 && rootApplet_ != nullptr) {
        rootApplet_->OnPostSystemEvent();
    }
    return result;
}

void palCShell::End(Running* record)
{
    running_.RemoveElement(record);
    common_IApplication* application = record->application;
    common_IHeapInl_Free(record);
    application->End(-1, -1);
    application->Release();
}

tqResult palCShell::ExitApplication(const char* name, const char* arguments, int value1, int value2)
{
    (void)arguments;
    char className[kShellClassNameBytes];
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    ECLSID id = 0;
    if (framework != nullptr && ClassOf(name, className, sizeof className) &&
        common::Succeeded(framework->GetDynamicClassID(className, &id))) {
        for (int k = 0; k < running_.GetCount(); ++k) {
            auto* record = static_cast<Running*>(running_.ElementAt(k));
            if (record->id == id) {
                End(record);
                break;
            }
        }
    }
    terminateValue1_ = static_cast<uint32_t>(value1);
    terminateValue2_ = static_cast<uint32_t>(value2);
    const uint32_t close[4] = {4099, 0, 0, 0};
    pl_IShell_PostEvent(platformWindow_, close);
    return kShellOk;
}

tqResult palCShell::ExitApplication()
{
    while (running_.GetCount() > 0) {
        End(static_cast<Running*>(running_.GetFirst()));
    }
    return kShellOk;
}

tqResult palCShell::SetTerminateStartUpAppOperation(PAL_TerminateStartUpApp callback)
{
    terminate_ = callback;
    if (callback == nullptr) {
        ExitApplication();
    }
    return kShellOk;
}

void palCShell::ExitStartUpApplication()
{
    if (terminate_ != nullptr) {
        terminate_(terminateValue1_, terminateValue2_, this);
    }
}

tqResult palCShell::PostEventToShell(void* window, const uint32_t* event)
{
    if (event == nullptr) {
        return kShellFailed;
    }
    if (event[0] == 0x2002) {
        SendEventToShell(window, event);
        return kShellOk;
    }
    if (event[0] == 0x6001) {
        // The root window's update on activation waits for the root window.
        platformActive_ = event[2] == 0 ? 0 : 1;
        return kShellOk;
    }
    if (event[0] == 0x7000 && currentCode_ == 0x7000) {
        return kShellOk;
    }
    for (int k = 0; k < queue_.GetCount(); ++k) {
        const auto* queued = static_cast<const Queued*>(queue_.ElementAt(k));
        if (queued->window == window && std::memcmp(queued->words, event, sizeof queued->words) == 0) {
            return kShellOk;
        }
    }
    auto* record = static_cast<Queued*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(Queued))));
    if (record == nullptr) {
        return kShellFailed;
    }
    record->window = window;
    std::memcpy(record->words, event, sizeof record->words);
    record->sensedAt = framework::SensedTouchTime();
    const bool wasEmpty = queue_.GetCount() == 0;
    if (queue_.AddTail(record) == 0) {
        common_IHeapInl_Free(record);
        return kShellFailed;
    }
    if (window != nullptr && wasEmpty) {
        StartDispatcherTimer();
    }
    return kShellOk;
}

tqResult palCShell::SendEventToShell(void* window, const uint32_t* event)
{
    if (event == nullptr) {
        return kShellFailed;
    }
    uint32_t outer[4];
    std::memcpy(outer, current_, sizeof current_);
    std::memcpy(current_, event, sizeof current_);
    currentCode_ = event[0];
    const tqResult result = ProcessWindowEvent(window, event);
    std::memcpy(current_, outer, sizeof current_);
    currentCode_ = outer[0];
    return result;
}

tqResult palCShell::ProcessWindowEvent(void* window, const uint32_t* event)
{
    const uint32_t code = event[0];
    if (code == 0x7000) {
        return event[2] == 0 ? kShellFailed : timers_.DispatchTimer(event[2]);
    }
    if (code == 0x4300 || code == 0x4301 || code == 0x4304) {
        efIEditBox* editBox = nullptr;
        return SearchEditControlItem(event[2], &editBox) >= 0 ? editBox->NotifyEvent(event) : kShellFailed;
    }
    if (code >= 0x3000 && code <= 0x3010) {
        return RouteNetworkEvent(event);
    }
    if (code == 0x7010) {
        return kShellFailed;
    }
    if (code == 0x201C || code == 0x7105) {
        return Pivot(window, event);
    }
    if (rootApplet_ == nullptr) {
        return kShellFailed;
    }
    if (code == 0x2007 || code == 0x2009 || IsPointer(code)) {
        std::memcpy(lastPointer_, event, sizeof lastPointer_);
    }
    return IsPointer(code) ? rootApplet_->OnMouseEvent(event, true) : rootApplet_->IPostEvent(window, event);
}

tqResult palCShell::Pivot(void* window, const uint32_t* event)
{
    uint16_t width = 0;
    uint16_t height = 0;
    if (const xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->GetWindowSize(width, height);
    }
    SetScreenSize(width, height);
    if (rootApplet_ == nullptr) {
        return kShellFailed;
    }
    rootApplet_->PivotRootWindow(width, height);
    const tqResult result = rootApplet_->IPostEvent(window, event);
    pl_IFB_SetInfo(9, 0);
    return result;
}

tqResult palCShell::DispatchShellEvent()
{
    if (platformActive_ == 0 || dispatching_ != 0) {
        return kShellOk;
    }
    dispatching_ = 1;
    while (queue_.GetCount() > 0) {
        auto* record = static_cast<Queued*>(queue_.RemoveElementAt(0));
        currentCode_ = record->words[0];
        std::memcpy(current_, record->words, sizeof current_);
        {
            const framework::SensedTouch touch(record->sensedAt);
            ProcessWindowEvent(record->window, record->words);
        }
        currentCode_ = 0;
        std::memset(current_, 0, sizeof current_);
        common_IHeapInl_Free(record);
    }
    if (rootApplet_ != nullptr) {
        rootApplet_->OnPostSystemEvent();
    }
    timers_.GarbageCollect();
    if (running_.GetCount() == 0) {
        ExitStartUpApplication();
    }
    dispatching_ = 0;
    return kShellOk;
}
