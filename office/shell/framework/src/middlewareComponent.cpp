#include "framework/middlewareComponent.h"

#include <cstring>

#include "common/pl_fb.h"
#include "common/pl_net.h"
#include "common/pl_std.h"
#include "common/pl_time.h"
#include "common/pl_timer.h"
#include "framework/palCClassFactory.h"
#include "framework/palCommon.h"
#include "framework/palCFile.h"
#include "framework/palCGlVarList.h"
#include "framework/palCMemPool.h"
#include "framework/palConfiguration.h"
#include "framework/palCProfile.h"
#include "framework/palCTrace.h"
#include "framework/sensed_touch.h"
#include "porting_kwd/pl_services.h"

namespace {

constexpr tqResult kPalOk = 0x40360100u;
constexpr tqResult kNoObject = 0x80320400u;
constexpr tqResult kGlOk = 0x40000000u;
constexpr tqResult kGlFailed = 0x80000000u;
constexpr tqResult kNoShell = 0x80360700u;
constexpr tqResult kNotRecorded = 0x80300000u;

uint32_t Size(int32_t size) { return size < 0 ? 0 : static_cast<uint32_t>(size); }

// `call` on the shell, or 0x80360700 when there is none.
template <class Call>
tqResult OnShell(palCShell* shell, Call call)
{
    return shell != nullptr ? call(*shell) : kNoShell;
}

}  // namespace

palMiddlewareFuntions::palMiddlewareFuntions() : heap_(palCHeap::Instance())
{
    if (heap_ != nullptr) {
        heap_->IntializeInstantMemory();
    }
}

palCGlVarList* palMiddlewareFuntions::GlVarList()
{
    if (glVarList_ == nullptr) {
        glVarList_ = palCGlVarList::Instance();
    }
    return glVarList_;
}

tqResult palMiddlewareFuntions::RegisterVar(int32_t id, int32_t, void* value)
{
    palCGlVarList* list = GlVarList();
    if (value == nullptr || list == nullptr) {
        return kGlFailed;
    }
    return list->RegisterVar(id, value);
}

tqResult palMiddlewareFuntions::GetVar(int32_t id, void** value)
{
    palCGlVarList* list = GlVarList();
    return list != nullptr ? list->GetVar(id, value) : kGlFailed;
}

tqResult palMiddlewareFuntions::UnRegisterVar(int32_t id)
{
    palCGlVarList* list = GlVarList();
    return list != nullptr ? list->UnRegisterVar(id) : kGlFailed;
}

tqResult palMiddlewareFuntions::DeleteAllVar()
{
    if (palCGlVarList* list = GlVarList()) {
        list->DeleteAllVar();
    }
    return kGlOk;
}

palCShell* palMiddlewareFuntions::Shell()
{
    if (shell_ == nullptr) {
        shell_ = palCShell::Instance();
    }
    return shell_;
}

tqResult palMiddlewareFuntions::StartApplication(const char* name, const char* arguments, int value1, int value2)
{
    palCShell* shell = Shell();
    return shell != nullptr ? shell->StartApplication(name, arguments, value1, value2) : kNoShell;
}

tqResult palMiddlewareFuntions::ExitApplication(const char* name, const char* arguments, int value1, int value2)
{
    palCShell* shell = Shell();
    return shell != nullptr ? shell->ExitApplication(name, arguments, value1, value2) : kNoShell;
}

tqResult palMiddlewareFuntions::SetTerminateStartUpAppOperation(PAL_TerminateStartUpApp callback)
{
    palCShell* shell = Shell();
    return shell != nullptr ? shell->SetTerminateStartUpAppOperation(callback) : kNoShell;
}

tqResult palMiddlewareFuntions::PostEvent(void* hostEvent)
{
    palCShell* shell = Shell();
    return shell != nullptr ? shell->PostEvent(hostEvent) : kNoShell;
}

tqResult palMiddlewareFuntions::SetPlatformWindow(long window, int32_t width, int32_t height)
{
    palCShell* shell = Shell();
    if (shell == nullptr) {
        return kNoShell;
    }
    shell->SetScreenSize(width, height);
    return shell->SetPlatformWindow(window);
}

tqResult palMiddlewareFuntions::MemStatus(PAL_MEM_STATUS* status)
{
    if (heap_ != nullptr) {
        heap_->IStatus(status);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* context)
{
    if (heap_ != nullptr) {
        heap_->RegisterMemoryException(handler, context);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* context)
{
    if (heap_ != nullptr) {
        heap_->UnregisterMemoryException(handler, context);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::TurnOffMemoryException(uint8_t flag)
{
    if (heap_ != nullptr) {
        heap_->TurnOffMemoryException(flag != 0);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::SetExceptionSize(int32_t) { return kPalOk; }

void* palMiddlewareFuntions::IAlloc(int32_t size) { return heap_ != nullptr ? heap_->IAlloc(Size(size)) : nullptr; }

void palMiddlewareFuntions::IFree(void* p)
{
    if (heap_ != nullptr) {
        heap_->IFree(p);
    }
}

void* palMiddlewareFuntions::IRealloc(void* p, int32_t size)
{
    return heap_ != nullptr ? heap_->IRealloc(p, Size(size)) : nullptr;
}

void* palMiddlewareFuntions::IFrameAlloc() { return heap_ != nullptr ? heap_->IFrameAlloc() : nullptr; }

void palMiddlewareFuntions::IFrameFree(void* p) { IFree(p); }

int32_t palMiddlewareFuntions::IMemSize(void* p)
{
    return heap_ != nullptr ? static_cast<int32_t>(heap_->IMemSize(p)) : 0;
}

int32_t palMiddlewareFuntions::IMemTest(int32_t size) { return heap_ != nullptr ? heap_->IMemTest(Size(size)) : 0; }

void* palMiddlewareFuntions::IDbgAlloc(int32_t size, int32_t, const char*, int32_t) { return IAlloc(size); }
void palMiddlewareFuntions::IDbgFree(void* p, const char*, int32_t) { IFree(p); }
void* palMiddlewareFuntions::IDbgRealloc(void* p, int32_t size, const char*, int32_t) { return IRealloc(p, size); }
void* palMiddlewareFuntions::IDbgFrameAlloc(const char*, int32_t) { return IFrameAlloc(); }
void palMiddlewareFuntions::IDbgFrameFree(void* p, const char*, int32_t) { IFrameFree(p); }
int32_t palMiddlewareFuntions::IDbgMemSize(void* p) { return IMemSize(p); }
int32_t palMiddlewareFuntions::IDbgMemTest(int32_t size) { return IMemTest(size); }

tqResult palMiddlewareFuntions::GetFinalizeCallback(PAL_FinalizeCallback* callback)
{
    if (callback != nullptr) {
        *callback = FinalizeMiddleware;
    }
    return kPalOk;
}

void* palMiddlewareFuntions::GetInstantMemoryHandle(tqCInstantMemoryHandler* handler)
{
    return heap_ != nullptr ? heap_->GetInstantMemoryHandle(handler) : nullptr;
}

void palMiddlewareFuntions::ReleaseInstantMemoryHandle()
{
    if (heap_ != nullptr) {
        heap_->ReleaseInstantMemoryHandle();
    }
}

int palMiddlewareFuntions::AtoI(const char* text) { return __pal_IStd_AtoI(text); }
float palMiddlewareFuntions::AtoF(const char* text) { return __pal_IStd_AtoF(text); }
int32_t palMiddlewareFuntions::AtoFxF(const char* text) { return __pal_IStd_AtoFxF(text); }
char* palMiddlewareFuntions::ItoA(int32_t value, char* buffer, int radix)
{
    return __pal_IStd_ItoA(value, buffer, radix);
}
int palMiddlewareFuntions::SprintF(char* buffer, const char* format, va_list arguments)
{
    return pl_IStd_VSPrintF(buffer, format, arguments);
}
void palMiddlewareFuntions::Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    __pal_IStd_Qsort(base, count, size, compare);
}
void* palMiddlewareFuntions::BSearch(const void* key, const void* base, size_t count, size_t size,
                                     int (*compare)(const void*, const void*))
{
    return __pal_IStd_BSearch(key, base, count, size, compare);
}
int palMiddlewareFuntions::Isspace(int c) { return __pal_IStd_Isspace(c); }
int palMiddlewareFuntions::Isxdigit(int c) { return __pal_IStd_Isxdigit(c); }
int palMiddlewareFuntions::Tolower(int c) { return __pal_IStd_Tolower(c); }
int palMiddlewareFuntions::Isalpha(int c) { return __pal_IStd_Isalpha(c); }
int palMiddlewareFuntions::Isdigit(int c) { return __pal_IStd_Isdigit(c); }
int palMiddlewareFuntions::Isprint(int c) { return __pal_IStd_Isprint(c); }
char* palMiddlewareFuntions::Strlwr(char* text) { return __pal_IStd_Strlwr(text); }
tqResult palMiddlewareFuntions::MilliTime(uint32_t* milliseconds) { return pl_ITime_MilliTime(milliseconds); }
bool palMiddlewareFuntions::TouchTime(uint32_t* milliseconds) { return framework::SensedTouchTime(milliseconds); }

double palMiddlewareFuntions::Strtod(const char* text, char** end) { return pl_IStd_Strtod(text, end); }
int palMiddlewareFuntions::Rand() { return pl_IStd_Rand(); }
void palMiddlewareFuntions::SRand(unsigned seed) { pl_IStd_SRand(seed); }
int palMiddlewareFuntions::Abs(int value) { return pl_IStd_Abs(value); }
double palMiddlewareFuntions::Ceil(double x) { return pl_IStd_Ceil(x); }
double palMiddlewareFuntions::Floor(double x) { return pl_IStd_Floor(x); }
double palMiddlewareFuntions::Sqrt(double x) { return pl_IStd_Sqrt(x); }
double palMiddlewareFuntions::Pow(double x, double y) { return pl_IStd_Pow(x, y); }
double palMiddlewareFuntions::Sin(double x) { return pl_IStd_Sin(x); }
double palMiddlewareFuntions::Cos(double x) { return pl_IStd_Cos(x); }
double palMiddlewareFuntions::Tan(double x) { return pl_IStd_Tan(x); }
double palMiddlewareFuntions::Fmod(double x, double y) { return pl_IStd_Fmod(x, y); }
double palMiddlewareFuntions::Fabs(double x) { return pl_IStd_Fabs(x); }
double palMiddlewareFuntions::Acos(double x) { return pl_IStd_Acos(x); }
double palMiddlewareFuntions::Asin(double x) { return pl_IStd_Asin(x); }
double palMiddlewareFuntions::Atan(double x) { return pl_IStd_Atan(x); }
// The arc tangent of b / a in the quadrant of the point (a, b).
double palMiddlewareFuntions::Atan2(double a, double b) { return pl_IStd_Atan2(b, a); }
double palMiddlewareFuntions::Exp(double x) { return pl_IStd_Exp(x); }
double palMiddlewareFuntions::Log(double x) { return pl_IStd_Log(x); }

// A record at or before 1970 that comes out just below 2^32 (a few hours west of Greenwich,
// before the epoch) counts as the epoch.
tqResult palMiddlewareFuntions::MkTime(const PAL_TIME* record, uint32_t* seconds)
{
    const tqResult result = pl_ITime_MkTime(record, seconds);
    if (common::Succeeded(result) && record->year <= 70 && *seconds >= 0xFFFF8170u) {
        *seconds = 0;
    }
    return result;
}

tqResult palMiddlewareFuntions::GmTime(uint32_t seconds, PAL_TIME* record) { return pl_ITime_GmTime(seconds, record); }
tqResult palMiddlewareFuntions::LocalTime(uint32_t seconds, PAL_TIME* record)
{
    return pl_ITime_LocalTime(seconds, record);
}
tqResult palMiddlewareFuntions::Time(uint32_t* seconds) { return pl_ITime_Time(seconds); }

size_t palMiddlewareFuntions::Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record)
{
    return common::Succeeded(pl_ITime_Strftime(buffer, size, format, record)) ? std::strlen(buffer) : 0;
}

tqResult palMiddlewareFuntions::OutputString(const char* text)
{
    palCTrace* trace = palCTrace::Instance();
    return trace != nullptr ? trace->IOutputString(text) : kNoObject;
}

tqResult palMiddlewareFuntions::GetErrorText(uint32_t result, char* text)
{
    palCTrace* trace = palCTrace::Instance();
    return trace != nullptr ? trace->IGetErrorText(result, text) : kNoObject;
}

tqResult palMiddlewareFuntions::OutputMemoryStatus(PAL_MEM_STATUS*) { return kPalOk; }

tqResult palMiddlewareFuntions::OutputStringEx(const char* format, va_list arguments)
{
    palCTrace* trace = palCTrace::Instance();
    return trace != nullptr ? trace->IOutputStringEx(format, arguments) : kNoObject;
}

tqResult palMiddlewareFuntions::SetFrameBuffer(void* buffer) { return pl_IFB_SetFrameBuffer(buffer); }
tqResult palMiddlewareFuntions::GetFrameBufferInfo(int32_t kind, void* value) { return pl_IFB_GetInfo(kind, value); }
tqResult palMiddlewareFuntions::SetFrameBufferInfo(int32_t kind, uint32_t value) { return pl_IFB_SetInfo(kind, value); }
tqResult palMiddlewareFuntions::ResizeFrameBuffer(int32_t width, int32_t height)
{
    pl_IFB_ResizeFrameBuffer(width, height);
    return kPalOk;
}

tqResult palMiddlewareFuntions::FinalizeMiddleware(middlewareComponent* component)
{
    palCMemPool::FreeInstance();
    palConfiguration::FreeInstance();
    framework::FreeAllInstanceForScope(framework::kMiddlewareScope);
    palCShell::StaticFreeInstance();
    delete component;
    palCHeap::DeleteInstance();
    palIGlVarMgr_DeleteAllVar();
    return kPalOk;
}

tqResult palMiddlewareFuntions::OutputProfile(const char* text)
{
    palCProfile* profile = palCProfile::Instance();
    return profile != nullptr && profile->Profile(text) == 1 ? kPalOk : kNotRecorded;
}

tqResult palMiddlewareFuntions::OutputProfileEx(const char* format, va_list arguments)
{
    palCProfile* profile = palCProfile::Instance();
    return profile != nullptr && profile->ProfileEx(format, arguments) == 1 ? kPalOk : kNotRecorded;
}

tqResult palMiddlewareFuntions::ProfileBeforeNavigation(const char* text)
{
    if (palCProfile* profile = palCProfile::Instance()) {
        profile->SetHint(text);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::ProfileNavigationComplete()
{
    if (palCProfile* profile = palCProfile::Instance()) {
        profile->OnNavigationComplete();
    }
    return kPalOk;
}

int palMiddlewareFuntions::IsClipBoardData() { return pl_IsClipBoardData(); }
uint16_t* palMiddlewareFuntions::GetClipBoardDataString(int32_t* length) { return pl_GetClipBoardDataString(length); }
void* palMiddlewareFuntions::GetClipBoardData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force)
{
    return pl_GetClipBoardData(callerId, type, length, force);
}
int palMiddlewareFuntions::SetClipBoardData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters,
                                            const void* data, int32_t size)
{
    return pl_SetClipBoardData(callerId, type, text, characters, data, size);
}
void palMiddlewareFuntions::ReleaseClipBoardData(void* data) { pl_ReleaseClipBoardData(data); }
void palMiddlewareFuntions::ClearClipBoardData() { pl_ClearClipBoardData(); }
int palMiddlewareFuntions::SetClipBoardHtmlRoot(uint32_t callerId, const char* path, int32_t length)
{
    return pl_SetClipBoardHtmlRoot(callerId, path, length);
}
int palMiddlewareFuntions::GetClpBoardHtmlRoot(uint32_t callerId, char* path)
{
    return pl_GetClpBoardHtmlRoot(callerId, path);
}
const char* palMiddlewareFuntions::GetClipBoardRootPath() { return pl_GetClipBoardRootPath(); }
int palMiddlewareFuntions::ClipBoardMakeDir(const char* name) { return pl_ClipBoardMakeDir(name); }
int palMiddlewareFuntions::ClipBoardMakeSubDir(const char* name, const char* sub)
{
    return pl_ClipBoardMakeSubDir(name, sub);
}
int palMiddlewareFuntions::ClipBoardRemoveDir(const char* name) { return pl_ClipBoardRemoveDir(name); }
int palMiddlewareFuntions::ClipBoardRemoveSubDir(const char* name, const char* sub)
{
    return pl_ClipBoardRemoveSubDir(name, sub);
}

tqResult palMiddlewareFuntions::GetInfo(EPAL_DeviceInfoType type, PAL_DEVICE_INFO* out)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.GetInfo(type, out); });
}

tqResult palMiddlewareFuntions::VoiceCall(const char* number)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.VoiceCall(number); });
}

tqResult palMiddlewareFuntions::RefreshScreen()
{
    return OnShell(Shell(), [](palCShell& shell) { return shell.RefreshScreen(); });
}

tqResult palMiddlewareFuntions::IRefreshScreenEx(const tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return 0x80320101u;
    }
    return OnShell(Shell(), [&](palCShell& shell) { return shell.IRefreshScreenEx(rect); });
}

tqResult palMiddlewareFuntions::GetPlatformWindow(long* window)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.GetPlatformWindow(window); });
}

tqResult palMiddlewareFuntions::SetPopupEdge(const tq_tagRECT* edge)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.SetPopupEdge(edge); });
}

tqResult palMiddlewareFuntions::GetPopupEdge(tq_tagRECT* edge)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.GetPopupEdge(edge); });
}

tqResult palMiddlewareFuntions::GetActiveApplet(efIApplet** applet)
{
    palCShell* shell = Shell();
    efIApplet* root = nullptr;
    if (applet == nullptr || shell == nullptr || !shell->GetRootApplet(&root) || root == nullptr) {
        return kNoShell;
    }
    root->AddRef();
    *applet = root;
    return kPalOk;
}

tqResult palMiddlewareFuntions::SetProfileServiceInfo(int32_t service, uint8_t value)
{
    if (palCShell* shell = Shell()) {
        shell->SetProfileServiceInfo(service, value);
    }
    return kPalOk;
}

tqResult palMiddlewareFuntions::PostEventToPlatform(const uint32_t* event)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.PostEventToSystem(event); });
}

tqResult palMiddlewareFuntions::ISetPltFixedDrawRect(const tq_tagRECT* rect)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.ISetPltFixedDrawRect(rect); });
}

tqResult palMiddlewareFuntions::IGetPltFixedDrawRect(tq_tagRECT* rect)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.IGetPltFixedDrawRect(rect); });
}

tqResult palMiddlewareFuntions::IPeekPlatformEvent(uint32_t* event)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.IPeekPlatformEvent(event); });
}

tqResult palMiddlewareFuntions::GetDefaultFontPath(char* path, size_t size)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.GetDefaultFontPath(path, size); });
}

tqResult palMiddlewareFuntions::IGetFontPath(int32_t* count, char** paths)
{
    return OnShell(Shell(), [&](palCShell& shell) { return shell.GetFontPath(count, paths); });
}

tqResult palMiddlewareFuntions::InetAddr(const char* text, uint32_t* address)
{
    return pl_INetUtil_InetAddr(text, address);
}

tqResult palMiddlewareFuntions::NtoA(const uint8_t* address, char* text, int32_t size)
{
    return pl_INetUtil_NtoA(address, text, size);
}

tqResult palMiddlewareFuntions::NtoHS(uint16_t value) { return pl_INetUtil_NtoHS(value); }
tqResult palMiddlewareFuntions::HtoNS(uint16_t value) { return pl_INetUtil_HtoNS(value); }
tqResult palMiddlewareFuntions::HtoNL(uint32_t value) { return pl_INetUtil_HtoNL(value); }
tqResult palMiddlewareFuntions::NtoHL(uint32_t value) { return pl_INetUtil_NtoHL(value); }

// The test interface's manager has no place on this host: its operations change nothing.
tqResult palMiddlewareFuntions::StartCheck(int32_t, uint32_t, uint32_t) { return kPalOk; }
tqResult palMiddlewareFuntions::SetEIFData(int32_t, uint32_t, uint32_t) { return kPalOk; }
tqResult palMiddlewareFuntions::TurnOffEIF(uint8_t) { return kPalOk; }
tqResult palMiddlewareFuntions::InitializeProfile() { return kPalOk; }
tqResult palMiddlewareFuntions::AddProfile(int32_t, const char*, int32_t) { return kPalOk; }
tqResult palMiddlewareFuntions::TraceProfile() { return kPalOk; }
tqResult palMiddlewareFuntions::DeleteEIFData(int32_t, uint32_t) { return kPalOk; }

tqResult palMiddlewareFuntions::Call(const char* number) { return VoiceCall(number); }

middlewareComponent::middlewareComponent() : common_IComponent("middleware") {}

// The base would free the "middleware" singletons: the finalize call-back does.
middlewareComponent::~middlewareComponent() { SetComponentName(""); }

tqResult middlewareComponent::CreateInstance(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kNoObject;
    }
    common_IUnknown* object = palCClassFactory::CreateInstance(id);
    *out = object;
    return object != nullptr ? kPalOk : kNoObject;
}

tqResult middlewareComponent::RegisterClass(tqCLSIDRegistry* registry, const char* library)
{
    return registry != nullptr ? registry->RegisterComponent(kBlock, library) : kNoObject;
}

tqResult middlewareComponent::UnregisterClass(tqCLSIDRegistry* registry)
{
    return registry != nullptr ? registry->UnregisterComponent(kBlock) : kNoObject;
}

extern "C" int CreatemiddlewareComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    palCHeap::CreateInstance(static_cast<uint32_t>(record->heapSize), static_cast<uint32_t>(record->heapLimit),
                             static_cast<uint32_t>(record->heapOption1), static_cast<uint32_t>(record->heapOption2));
    auto* component = new middlewareComponent;
    if (component == nullptr) {
        return 0;
    }
    record->component = component;
    return 1;
}
