// The extended porting API: configuration answers, the conversion between the application's
// protocol paths ("hom://", "loc://", "sdc://") and the platform's folders, shell call-backs,
// the thread API this platform does not offer, and text utilities.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

// The mail address record: six texts from the inline heap (or null) the caller releases.
struct PLX_MAIL_ADDRESS {
    char* to;
    char* cc;
    char* bcc;
    char* subject;
    char* body;
    char* other;
};

// A shell call-back and its user data, run later on the UI loop with the posted event.
using PLX_SHELL_CALLBACK = void (*)(void* event, void* userData, void* parameter);
struct PLX_SHELL_CB_RECORD {
    PLX_SHELL_CALLBACK callback;
    void* userData;
};

extern "C" {

int plx_IConfig_GetCurrentLanguage();
void plx_IConfig_SetCurrentLanguage(int language);
void plx_IConfig_SetAnnunciator();
tqResult plx_IConfig_GetCustomHTTPHeader(int kind, char* buffer);
tqResult plx_IConfig_GetProxyInfo(void* info);
tqResult plx_IConfig_GetProxyAuthInfo(void* info);
int plx_IConfig_GetLingerTime();
int plx_IConfig_GetAvailableMemorySize();

// Into `buffer` of `size` bytes; nothing is written when the result would not fit.
tqResult plx_IResource_ConvertPath(const char* protocolPath, int size, char* buffer);
tqResult plx_IResource_ConvertProtocolPath(const char* platformPath, int size, char* buffer);
tqResult plx_IResource_GetImageSize(int id, int* size);
tqResult plx_IResource_GetImage(int id, void** image);
tqResult plx_IResource_GetRootPath(char* buffer);

// Posts host event 4111 to the applet form: a heap copy of the event (words 0, 2, 3; word 1
// set to 0) and a call-back record, both held by handle (porting/held_records.h), so that
// the call-back runs on a later turn of the UI loop. 1 when queued; 0 without an applet or
// when it cannot be queued (nothing kept).
int plx_IShell_CBPostEvent(void* ignored, const uint32_t* event, PLX_SHELL_CALLBACK callback, void* userData,
                           void* ignored2);
int plx_IShell_CBEvent(void* event, PLX_SHELL_CB_RECORD* record, void* parameter);

tqResult plx_IThreadCreate(void* function, int stackSize, uint32_t* thread);
tqResult plx_IThreadStart(uint32_t thread);
tqResult plx_IThreadDestroy(uint32_t thread);
tqResult plx_IThreadSleep(int milliseconds);
tqResult plx_IThreadYield();
tqResult plx_IThreadGetCurrent(uint32_t* thread);
tqResult plx_IThreadSetPrivateData(uint32_t thread, void* data);
tqResult plx_IThreadGetPrivateData(uint32_t thread, void** data);
tqResult plx_IThreadInterrupt(uint32_t thread, uint32_t condition);
tqResult plx_IThreadGetLastInterruptCondition(uint32_t* condition);
tqResult plx_IThreadMutexGlobalMutex(uint32_t* mutex);
tqResult plx_IThreadMutexCreate(uint32_t* mutex);
tqResult plx_IThreadMutexDestroy(uint32_t mutex);
tqResult plx_IThreadMutexLock(uint32_t mutex);
tqResult plx_IThreadMutexTrylock(uint32_t mutex);
tqResult plx_IThreadMutexUnlock(uint32_t mutex);
tqResult plx_IThreadCondCreate(uint32_t* condition);
tqResult plx_IThreadCondDestroy(uint32_t condition);
tqResult plx_IThreadCondWait(uint32_t condition, uint32_t mutex);
tqResult plx_IThreadCondTimedWait(uint32_t condition, uint32_t mutex, int milliseconds);
tqResult plx_IThreadCondSignal(uint32_t condition);
tqResult plx_IThreadCondBroadcast(uint32_t condition);

// Mode 0 lowers A to Z, mode 1 raises a to z; the bytes copied (no terminator written), or
// the mode for another mode or a null text.
int plx_IUtil_ConvertCase(int mode, const char* source, char* destination);
void plx_IUtil_ConvertMbcsToUnicode(const char* source, int count, uint16_t** destination);
void plx_IUtil_ConvertUnicodeToMbcs(const uint16_t* source, int count, char* destination);
int plx_IUtil_GetValueFromUrlQuery(const char* text, const char* key, char* destination);
int plx_IUtil_ParseMailAddress(const char* mailto, PLX_MAIL_ADDRESS* record);

}  // extern "C"
