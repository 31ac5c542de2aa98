// What a host program or a test steers of the host porting back end: the clock the tick
// and the calendar read, who hears the serial test calls, where trace lines go, where file
// calls go, refusals of the platform heap and failures of file calls.
#pragma once

#include <cstdint>

#include "common/porting.h"

namespace porting {

// The tick reads `source` from now on; null returns to the process's monotonic clock.
using TickSource = uint32_t (*)();
void SetTickSource(TickSource source);

// The porting API's calendar time (pl_ITime_Time) reads `source`, seconds since the epoch,
// from now on; null returns to the host's clock.
using CalendarSource = uint32_t (*)();
void SetCalendarSource(CalendarSource source);

// The access-time measurement calls of the serial test interface (pl_EIF_ItemAcctime_Start,
// `start` true, and pl_EIF_ItemAcctime_SerialOut), which do nothing on this host, are told to
// `watch`; null (the default) tells no one.
using EIFMeasurementWatch = void (*)(int32_t item, bool start);
void WatchEIFMeasurement(EIFMeasurementWatch watch);

// Trace lines go to `sink`; null (the default) drops them, as the phone's back end does.
using TraceSink = void (*)(const char* message);
void SetTraceSink(TraceSink sink);
// A sink that writes each line to standard error.
void TraceToStderr(const char* message);

// The platform heap refuses the `n`th request from now on (1 = the next one) and every
// request after it while `sticky`; 0 refuses nothing.
void RefuseHeapRequest(long n, bool sticky = false);
// Whether a refusal asked for has not come yet.
bool HeapRefusalPending();
// Blocks handed out by BMalloc, BMallocEx and BFileMapMalloc and not yet returned.
long OutstandingHeapBlocks();

// File calls of the host back end fail from the `n`th of their kind on (1 = the next one),
// and every later one while `sticky`; 0 fails none. A failed open gives null, a failed read
// or write transfers nothing, a failed seek or sync (of a file or of a folder) answers -1,
// a failed rename answers -1 and leaves both names as they were, a failed tell answers -1.
enum class FileCall { Open, Read, Write, Seek, Sync, Rename, Tell };
void FailFileCall(FileCall call, long n, bool sticky = false);
// Whether the failure armed for `call` has not come yet.
bool FileCallFailurePending(FileCall call);
// Files opened by BFopen and not yet closed.
long OpenFiles();

// The record of what the heap's and the files' seams above arm and count, one for each copy
// of this back end. A component library carries its own copy: following the app's record,
// which the app hands it when it loads, its heap refusals, file failures and counts are the
// app's.
struct SeamState;
SeamState* SeamStateInUse();
// This copy's seams use `state` from now on; null returns to the copy's own record.
void FollowSeamState(SeamState* state);

// Where the file calls go once their arguments are checked: the host's file system (the
// default) or the platform's files, which an app's code installs. Each answers as the call it
// serves; `bytes` is a whole transfer; positions are 64-bit (BFseekEx, BFtellEx).
struct FileBackEnd {
    BFileObject* (*open)(const char* path, const char* mode);
    int (*close)(BFileObject* file);
    int (*read)(void* buffer, long bytes, BFileObject* file);
    int (*write)(const void* data, long bytes, BFileObject* file);
    int (*seek)(BFileObject* file, int64_t offset, int origin);
    int64_t (*tell)(BFileObject* file);
    int (*sync)(BFileObject* file);
    int (*syncFolderOf)(const char* path);
    int (*info)(const char* path, int* size, int* time, int* attributes);
    int (*setFileTime)(const char* path, int accessTime, int modificationTime);
    int (*remove)(const char* path);
    int (*rename)(const char* from, const char* to);
    int (*exists)(const char* path);
    int (*makeDirectory)(const char* path);
    int (*deleteDirectory)(const char* path);
    // The permission bits of `model` given to `path`, the new file about to replace it: 0, also
    // when `model` is not there; -1 on failure. Null where the files carry none.
    int (*keepAccessOf)(const char* path, const char* model);
    // 1 when the two paths reach one file (through a link or another spelling), else 0. Null
    // where only the paths' texts tell.
    int (*sameFile)(const char* a, const char* b);
};
// Null returns to the host's file system.
void UseFileBackEnd(const FileBackEnd* files);
// The file calls' back end now, for putting it back later.
const FileBackEnd* FileBackEndInUse();

// While it lives, the file calls go to a copy of the back end in use, whose calls a test
// replaces through `Calls()` (a replacement reaches the back end before it through
// `Before()`); the back end before comes back when it goes.
class FileBackEndOverride {
public:
    FileBackEndOverride() : before_(FileBackEndInUse()), calls_(*before_) { UseFileBackEnd(&calls_); }
    ~FileBackEndOverride() { UseFileBackEnd(before_); }
    FileBackEndOverride(const FileBackEndOverride&) = delete;
    FileBackEndOverride& operator=(const FileBackEndOverride&) = delete;
    FileBackEnd& Calls() { return calls_; }
    const FileBackEnd& Before() const { return *before_; }

private:
    const FileBackEnd* before_;
    FileBackEnd calls_;
};

// While it lives, each read of the file calls hands over at most `bytes`, as a slow device's
// may: a file read whole from its start is read `bytes` at a time.
class ShortFileReads {
public:
    explicit ShortFileReads(long bytes)
    {
        s_before = &files_.Before();
        s_bytes = bytes;
        files_.Calls().read = [](void* buffer, long wanted, BFileObject* file) {
            return s_before->read(buffer, wanted < s_bytes ? wanted : s_bytes, file);
        };
    }

private:
    static inline const FileBackEnd* s_before = nullptr;
    static inline long s_bytes = 0;
    FileBackEndOverride files_;
};

// Where the code-page calls go once their arguments are checked: the host's converters (the
// default, the locale's set CP949) or the layer's language object, which an app's code
// installs. Charsets are the converter's identifiers. A conversion to UTF-16 reads at most
// `count` bytes of `source` (-1: no bound; less when a zero character comes first), one from
// UTF-16 exactly `count` units (at least one, none of them zero); each writes at most `capacity`
// units or bytes, whole characters only, and answers what it wrote: 0 on failure.
struct CodePageBackEnd {
    // False when the locale's charset cannot be told.
    bool (*localeCharset)(int* charset);
    int (*toUnicode)(int charset, const char* source, int count, uint16_t* destination, int capacity);
    int (*toMultiByte)(int charset, const uint16_t* source, int count, char* destination, int capacity);
    // What BGetKDWHandle answers: the middleware's object of the engine's window, or null.
    void* (*kdwHandle)();
};
// Null returns to the host's converters.
void UseCodePageBackEnd(const CodePageBackEnd* converters);
// The code-page calls' back end now (null: the host's converters), for putting it back later.
const CodePageBackEnd* CodePageBackEndInUse();

// BGetTempPath answers a copy of `path` from now on (the caller's string need not outlive
// it); null returns to the host's "./".
void SetTempPath(const char* path);
// BGetClipboardDirectory answers a copy of `path` from now on; null returns to the host's
// "./.clipboard", in the working directory.
void SetClipboardDirectory(const char* path);

// The budget BGetAvailableMemSize answers, unless a test sets another (0 returns to it).
constexpr int kAvailableMemorySize = 36700160;
void SetAvailableMemory(int bytes);

}  // namespace porting
