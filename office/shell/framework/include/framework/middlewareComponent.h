// The middleware component (block 0x1000, library "middleware"): the platform abstraction
// objects by class id, and the function table every other component reaches the layer's
// services through.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "common/component.h"
#include "common/pl_time.h"
#include "framework/palCHeap.h"
#include "framework/palCShell.h"

class palCGlVarList;
class middlewareComponent;

using PAL_FinalizeCallback = tqResult (*)(middlewareComponent* component);

// The middleware function table: the operations built so far, in the table's order.
class efIMiddleware {
public:
    virtual tqResult RegisterVar(int32_t id, int32_t size, void* value) = 0;
    virtual tqResult GetVar(int32_t id, void** value) = 0;
    virtual tqResult UnRegisterVar(int32_t id) = 0;
    virtual tqResult DeleteAllVar() = 0;
    virtual tqResult StartApplication(const char* name, const char* arguments, int value1, int value2) = 0;
    virtual tqResult ExitApplication(const char* name, const char* arguments, int value1, int value2) = 0;
    virtual tqResult SetTerminateStartUpAppOperation(PAL_TerminateStartUpApp callback) = 0;
    virtual tqResult PostEvent(void* hostEvent) = 0;
    virtual tqResult SetPlatformWindow(long window, int32_t width, int32_t height) = 0;
    virtual tqResult MemStatus(PAL_MEM_STATUS* status) = 0;
    virtual tqResult RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* context) = 0;
    virtual tqResult UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* context) = 0;
    virtual tqResult TurnOffMemoryException(uint8_t flag) = 0;
    virtual tqResult SetExceptionSize(int32_t size) = 0;
    virtual void* IAlloc(int32_t size) = 0;
    virtual void IFree(void* p) = 0;
    virtual void* IRealloc(void* p, int32_t size) = 0;
    virtual void* IFrameAlloc() = 0;
    virtual void IFrameFree(void* p) = 0;
    virtual int32_t IMemSize(void* p) = 0;
    virtual int32_t IMemTest(int32_t size) = 0;
    virtual void* IDbgAlloc(int32_t size, int32_t type, const char* file, int32_t line) = 0;
    virtual void IDbgFree(void* p, const char* file, int32_t line) = 0;
    virtual void* IDbgRealloc(void* p, int32_t size, const char* file, int32_t line) = 0;
    virtual void* IDbgFrameAlloc(const char* file, int32_t line) = 0;
    virtual void IDbgFrameFree(void* p, const char* file, int32_t line) = 0;
    virtual int32_t IDbgMemSize(void* p) = 0;
    virtual int32_t IDbgMemTest(int32_t size) = 0;
    virtual tqResult GetFinalizeCallback(PAL_FinalizeCallback* callback) = 0;
    virtual void* GetInstantMemoryHandle(tqCInstantMemoryHandler* handler) = 0;
    virtual void ReleaseInstantMemoryHandle() = 0;
    virtual int AtoI(const char* text) = 0;
    virtual float AtoF(const char* text) = 0;
    virtual int32_t AtoFxF(const char* text) = 0;
    virtual char* ItoA(int32_t value, char* buffer, int radix) = 0;
    virtual int SprintF(char* buffer, const char* format, va_list arguments) = 0;
    virtual void Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) = 0;
    virtual void* BSearch(const void* key, const void* base, size_t count, size_t size,
                          int (*compare)(const void*, const void*)) = 0;
    virtual int Isspace(int c) = 0;
    virtual int Isxdigit(int c) = 0;
    virtual int Tolower(int c) = 0;
    virtual int Isalpha(int c) = 0;
    virtual int Isdigit(int c) = 0;
    virtual int Isprint(int c) = 0;
    virtual char* Strlwr(char* text) = 0;
    virtual tqResult MilliTime(uint32_t* milliseconds) = 0;
    // The milliseconds when the touch being delivered was sensed; false outside a delivery.
    virtual bool TouchTime(uint32_t* milliseconds) = 0;
    virtual double Strtod(const char* text, char** end) = 0;
    virtual int Rand() = 0;
    virtual void SRand(unsigned seed) = 0;
    virtual int Abs(int value) = 0;
    virtual double Ceil(double x) = 0;
    virtual double Floor(double x) = 0;
    virtual double Sqrt(double x) = 0;
    virtual double Pow(double x, double y) = 0;
    virtual double Sin(double x) = 0;
    virtual double Cos(double x) = 0;
    virtual double Tan(double x) = 0;
    virtual double Fmod(double x, double y) = 0;
    virtual double Fabs(double x) = 0;
    virtual double Acos(double x) = 0;
    virtual double Asin(double x) = 0;
    virtual double Atan(double x) = 0;
    virtual double Atan2(double a, double b) = 0;
    virtual double Exp(double x) = 0;
    virtual double Log(double x) = 0;
    virtual tqResult MkTime(const PAL_TIME* record, uint32_t* seconds) = 0;
    virtual tqResult GmTime(uint32_t seconds, PAL_TIME* record) = 0;
    virtual tqResult LocalTime(uint32_t seconds, PAL_TIME* record) = 0;
    virtual tqResult Time(uint32_t* seconds) = 0;
    virtual size_t Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record) = 0;
    virtual tqResult OutputString(const char* text) = 0;
    virtual tqResult GetErrorText(uint32_t result, char* text) = 0;
    virtual tqResult OutputMemoryStatus(PAL_MEM_STATUS* status) = 0;
    virtual tqResult OutputStringEx(const char* format, va_list arguments) = 0;
    virtual tqResult SetFrameBuffer(void* buffer) = 0;
    virtual tqResult GetFrameBufferInfo(int32_t kind, void* value) = 0;
    virtual tqResult SetFrameBufferInfo(int32_t kind, uint32_t value) = 0;
    virtual tqResult ResizeFrameBuffer(int32_t width, int32_t height) = 0;
    virtual tqResult OutputProfile(const char* text) = 0;
    virtual tqResult OutputProfileEx(const char* format, va_list arguments) = 0;
    virtual tqResult ProfileBeforeNavigation(const char* text) = 0;
    virtual tqResult ProfileNavigationComplete() = 0;
    virtual int IsClipBoardData() = 0;
    virtual uint16_t* GetClipBoardDataString(int32_t* length) = 0;
    virtual void* GetClipBoardData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force) = 0;
    virtual int SetClipBoardData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters,
                                 const void* data, int32_t size) = 0;
    virtual void ReleaseClipBoardData(void* data) = 0;
    virtual void ClearClipBoardData() = 0;
    virtual int SetClipBoardHtmlRoot(uint32_t callerId, const char* path, int32_t length) = 0;
    virtual int GetClpBoardHtmlRoot(uint32_t callerId, char* path) = 0;
    virtual const char* GetClipBoardRootPath() = 0;
    virtual int ClipBoardMakeDir(const char* name) = 0;
    virtual int ClipBoardMakeSubDir(const char* name, const char* sub) = 0;
    virtual int ClipBoardRemoveDir(const char* name) = 0;
    virtual int ClipBoardRemoveSubDir(const char* name, const char* sub) = 0;
    virtual tqResult GetInfo(EPAL_DeviceInfoType type, PAL_DEVICE_INFO* out) = 0;
    virtual tqResult VoiceCall(const char* number) = 0;
    virtual tqResult RefreshScreen() = 0;
    virtual tqResult IRefreshScreenEx(const tq_tagRECT* rect) = 0;
    virtual tqResult GetPlatformWindow(long* window) = 0;
    virtual tqResult SetPopupEdge(const tq_tagRECT* edge) = 0;
    virtual tqResult GetPopupEdge(tq_tagRECT* edge) = 0;
    virtual tqResult GetActiveApplet(efIApplet** applet) = 0;
    virtual tqResult SetProfileServiceInfo(int32_t service, uint8_t value) = 0;
    virtual tqResult PostEventToPlatform(const uint32_t* event) = 0;
    virtual tqResult ISetPltFixedDrawRect(const tq_tagRECT* rect) = 0;
    virtual tqResult IGetPltFixedDrawRect(tq_tagRECT* rect) = 0;
    virtual tqResult IPeekPlatformEvent(uint32_t* event) = 0;
    virtual tqResult GetDefaultFontPath(char* path, size_t size) = 0;
    virtual tqResult IGetFontPath(int32_t* count, char** paths) = 0;
    virtual tqResult InetAddr(const char* text, uint32_t* address) = 0;
    virtual tqResult NtoA(const uint8_t* address, char* text, int32_t size) = 0;
    virtual tqResult NtoHS(uint16_t value) = 0;
    virtual tqResult HtoNS(uint16_t value) = 0;
    virtual tqResult HtoNL(uint32_t value) = 0;
    virtual tqResult NtoHL(uint32_t value) = 0;
    virtual tqResult StartCheck(int32_t type, uint32_t value1, uint32_t value2) = 0;
    virtual tqResult SetEIFData(int32_t type, uint32_t value1, uint32_t value2) = 0;
    virtual tqResult TurnOffEIF(uint8_t flag) = 0;
    virtual tqResult InitializeProfile() = 0;
    virtual tqResult AddProfile(int32_t kind, const char* text, int32_t length) = 0;
    virtual tqResult TraceProfile() = 0;
    virtual tqResult DeleteEIFData(int32_t type, uint32_t value) = 0;
    virtual tqResult Call(const char* number) = 0;
    virtual ~efIMiddleware() = default;
};

class palMiddlewareFuntions final : public efIMiddleware {
public:
    palMiddlewareFuntions();

    tqResult RegisterVar(int32_t id, int32_t size, void* value) override;
    tqResult GetVar(int32_t id, void** value) override;
    tqResult UnRegisterVar(int32_t id) override;
    tqResult DeleteAllVar() override;
    tqResult StartApplication(const char* name, const char* arguments, int value1, int value2) override;
    tqResult ExitApplication(const char* name, const char* arguments, int value1, int value2) override;
    tqResult SetTerminateStartUpAppOperation(PAL_TerminateStartUpApp callback) override;
    tqResult PostEvent(void* hostEvent) override;
    tqResult SetPlatformWindow(long window, int32_t width, int32_t height) override;
    tqResult MemStatus(PAL_MEM_STATUS* status) override;
    tqResult RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* context) override;
    tqResult UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* context) override;
    tqResult TurnOffMemoryException(uint8_t flag) override;
    tqResult SetExceptionSize(int32_t size) override;
    void* IAlloc(int32_t size) override;
    void IFree(void* p) override;
    void* IRealloc(void* p, int32_t size) override;
    void* IFrameAlloc() override;
    void IFrameFree(void* p) override;
    int32_t IMemSize(void* p) override;
    int32_t IMemTest(int32_t size) override;
    void* IDbgAlloc(int32_t size, int32_t type, const char* file, int32_t line) override;
    void IDbgFree(void* p, const char* file, int32_t line) override;
    void* IDbgRealloc(void* p, int32_t size, const char* file, int32_t line) override;
    void* IDbgFrameAlloc(const char* file, int32_t line) override;
    void IDbgFrameFree(void* p, const char* file, int32_t line) override;
    int32_t IDbgMemSize(void* p) override;
    int32_t IDbgMemTest(int32_t size) override;
    tqResult GetFinalizeCallback(PAL_FinalizeCallback* callback) override;
    void* GetInstantMemoryHandle(tqCInstantMemoryHandler* handler) override;
    void ReleaseInstantMemoryHandle() override;
    int AtoI(const char* text) override;
    float AtoF(const char* text) override;
    int32_t AtoFxF(const char* text) override;
    char* ItoA(int32_t value, char* buffer, int radix) override;
    int SprintF(char* buffer, const char* format, va_list arguments) override;
    void Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) override;
    void* BSearch(const void* key, const void* base, size_t count, size_t size,
                  int (*compare)(const void*, const void*)) override;
    int Isspace(int c) override;
    int Isxdigit(int c) override;
    int Tolower(int c) override;
    int Isalpha(int c) override;
    int Isdigit(int c) override;
    int Isprint(int c) override;
    char* Strlwr(char* text) override;
    tqResult MilliTime(uint32_t* milliseconds) override;
    bool TouchTime(uint32_t* milliseconds) override;
    double Strtod(const char* text, char** end) override;
    int Rand() override;
    void SRand(unsigned seed) override;
    int Abs(int value) override;
    double Ceil(double x) override;
    double Floor(double x) override;
    double Sqrt(double x) override;
    double Pow(double x, double y) override;
    double Sin(double x) override;
    double Cos(double x) override;
    double Tan(double x) override;
    double Fmod(double x, double y) override;
    double Fabs(double x) override;
    double Acos(double x) override;
    double Asin(double x) override;
    double Atan(double x) override;
    double Atan2(double a, double b) override;
    double Exp(double x) override;
    double Log(double x) override;
    tqResult MkTime(const PAL_TIME* record, uint32_t* seconds) override;
    tqResult GmTime(uint32_t seconds, PAL_TIME* record) override;
    tqResult LocalTime(uint32_t seconds, PAL_TIME* record) override;
    tqResult Time(uint32_t* seconds) override;
    size_t Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record) override;
    tqResult OutputString(const char* text) override;
    tqResult GetErrorText(uint32_t result, char* text) override;
    tqResult OutputMemoryStatus(PAL_MEM_STATUS* status) override;
    tqResult OutputStringEx(const char* format, va_list arguments) override;
    tqResult SetFrameBuffer(void* buffer) override;
    tqResult GetFrameBufferInfo(int32_t kind, void* value) override;
    tqResult SetFrameBufferInfo(int32_t kind, uint32_t value) override;
    tqResult ResizeFrameBuffer(int32_t width, int32_t height) override;
    tqResult OutputProfile(const char* text) override;
    tqResult OutputProfileEx(const char* format, va_list arguments) override;
    tqResult ProfileBeforeNavigation(const char* text) override;
    tqResult ProfileNavigationComplete() override;
    int IsClipBoardData() override;
    uint16_t* GetClipBoardDataString(int32_t* length) override;
    void* GetClipBoardData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force) override;
    int SetClipBoardData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters, const void* data,
                         int32_t size) override;
    void ReleaseClipBoardData(void* data) override;
    void ClearClipBoardData() override;
    int SetClipBoardHtmlRoot(uint32_t callerId, const char* path, int32_t length) override;
    int GetClpBoardHtmlRoot(uint32_t callerId, char* path) override;
    const char* GetClipBoardRootPath() override;
    int ClipBoardMakeDir(const char* name) override;
    int ClipBoardMakeSubDir(const char* name, const char* sub) override;
    int ClipBoardRemoveDir(const char* name) override;
    int ClipBoardRemoveSubDir(const char* name, const char* sub) override;
    tqResult GetInfo(EPAL_DeviceInfoType type, PAL_DEVICE_INFO* out) override;
    tqResult VoiceCall(const char* number) override;
    tqResult RefreshScreen() override;
    tqResult IRefreshScreenEx(const tq_tagRECT* rect) override;
    tqResult GetPlatformWindow(long* window) override;
    tqResult SetPopupEdge(const tq_tagRECT* edge) override;
    tqResult GetPopupEdge(tq_tagRECT* edge) override;
    tqResult GetActiveApplet(efIApplet** applet) override;
    tqResult SetProfileServiceInfo(int32_t service, uint8_t value) override;
    tqResult PostEventToPlatform(const uint32_t* event) override;
    tqResult ISetPltFixedDrawRect(const tq_tagRECT* rect) override;
    tqResult IGetPltFixedDrawRect(tq_tagRECT* rect) override;
    tqResult IPeekPlatformEvent(uint32_t* event) override;
    tqResult GetDefaultFontPath(char* path, size_t size) override;
    tqResult IGetFontPath(int32_t* count, char** paths) override;
    tqResult InetAddr(const char* text, uint32_t* address) override;
    tqResult NtoA(const uint8_t* address, char* text, int32_t size) override;
    tqResult NtoHS(uint16_t value) override;
    tqResult HtoNS(uint16_t value) override;
    tqResult HtoNL(uint32_t value) override;
    tqResult NtoHL(uint32_t value) override;
    tqResult StartCheck(int32_t type, uint32_t value1, uint32_t value2) override;
    tqResult SetEIFData(int32_t type, uint32_t value1, uint32_t value2) override;
    tqResult TurnOffEIF(uint8_t flag) override;
    tqResult InitializeProfile() override;
    tqResult AddProfile(int32_t kind, const char* text, int32_t length) override;
    tqResult TraceProfile() override;
    tqResult DeleteEIFData(int32_t type, uint32_t value) override;
    tqResult Call(const char* number) override;

    // The finalize call-back: frees the layer's singletons, the component and the heap.
    static tqResult FinalizeMiddleware(middlewareComponent* component);

private:
    palCGlVarList* GlVarList();
    palCShell* Shell();
    palCGlVarList* glVarList_ = nullptr;
    palCShell* shell_ = nullptr;
    palCHeap* heap_ = nullptr;
};

class middlewareComponent final : public common_IComponent {
public:
    static constexpr uint32_t kBlock = 0x1000;
    middlewareComponent();
    ~middlewareComponent() override;

    tqResult CreateInstance(ECLSID id, void** out) override;
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override;
    tqResult UnregisterClass(tqCLSIDRegistry* registry) override;
    void* GetComponentFunctions() override { return &functions_; }

private:
    palMiddlewareFuntions functions_;
};

extern "C" int CreatemiddlewareComponent(tqComponentLoadRecord* record);
