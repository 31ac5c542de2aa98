#include "ebase/tq_file.h"

#include <memory>
#include <cstdint>
#include <cstring>

#include "common/porting_storage.h"
#include "ebase/tq_file_sync.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "tq_path_text.h"

TqDocumentCopy gDocumentCopy;

namespace {

bool IsDocumentPath(const char* path) { return std::strcmp(path, Tqcontext.config.documentFileName) == 0; }

// Modes that write or create go to the file itself.
bool WritesFile(const char* mode) { return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr; }

// A record of one holder whose bytes, `inlineBytes` of them, follow it; null when refused.
TqCopyBytes* NewCopyBytes(int32_t inlineBytes)
{
    int64_t need = int64_t{inlineBytes} + static_cast<int64_t>(sizeof(TqCopyBytes));
    if (inlineBytes < 0 || need > INT32_MAX) {
        return nullptr;
    }
    auto* record = static_cast<TqCopyBytes*>(TqMalloc(static_cast<int>(need)));
    if (record != nullptr) {
        *record = TqCopyBytes{reinterpret_cast<const uint8_t*>(record + 1), inlineBytes, 1};
    }
    return record;
}

TqCopyBytes* HoldCopy(TqCopyBytes* copy)
{
    ++copy->holders;
    return copy;
}

void ReleaseCopy(TqCopyBytes* copy)
{
    if (copy != nullptr && --copy->holders == 0) {
        TqFree(copy);
    }
}

// Reads the whole document file into a new copy when it fits the limit.
void MakeDocumentCopy(const char* path)
{
    TqFILE probe{};
    if (TqFileOpenEx(&probe, path, "rb") == 0) {
        return;
    }
    int size = -1;
    if (TqFileSeek(&probe, 0, 2) == 0) {
        size = TqFileTell(&probe);
    }
    TqFileSeek(&probe, 0, 0);
    if (size > gDocumentCopy.limit) {
        gDocumentCopy.tooLarge = 1;
    } else if (TqCopyBytes* copy = NewCopyBytes(size)) {
        auto* storage = reinterpret_cast<uint8_t*>(copy + 1);
        if (TqFileRead(&probe, storage, size) == size) {
            gDocumentCopy.copy = copy;
        } else {
            ReleaseCopy(copy);
        }
    }
    TqFileCloseEx(&probe);
}

}  // namespace

void TqResetDocumentCopy(int32_t limit)
{
    gDocumentCopy.limit = limit;
    gDocumentCopy.tooLarge = 0;
}

void TqSetDocumentCopy(const uint8_t* buffer, int32_t size)
{
    TqFreeDocumentCopy();
    if (buffer == nullptr) {
        return;
    }
    if (TqCopyBytes* copy = NewCopyBytes(0)) {
        *copy = TqCopyBytes{buffer, size, 1};
        gDocumentCopy.copy = copy;
    }
}

void TqFreeDocumentCopy()
{
    ReleaseCopy(gDocumentCopy.copy);
    gDocumentCopy.copy = nullptr;
}

extern "C" {

TqFILE* TqFileOpen(const char* path, const char* mode, int)
{
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    // Held until it is handed out: making the document's copy may end in an engine error.
    std::unique_ptr<TqFILE, void (*)(void*)> held(static_cast<TqFILE*>(TqMalloc(sizeof(TqFILE))), TqFree);
    TqFILE* handle = held.get();
    if (handle == nullptr) {
        return nullptr;
    }
    *handle = TqFILE{};
    bool document = gDocumentCopy.tooLarge == 0 && IsDocumentPath(path);
    if (document && WritesFile(mode)) {
        // The file changes under the copy: later reads must see the file. A copy made
        // while this handle writes holds what the file was then, so it goes at the close.
        TqFreeDocumentCopy();
        document = false;
        handle->writesDocument = 1;
    }
    if (document && gDocumentCopy.copy == nullptr) {
        MakeDocumentCopy(path);
    }
    if (document && gDocumentCopy.copy != nullptr && gDocumentCopy.tooLarge == 0) {
        handle->copy = HoldCopy(gDocumentCopy.copy);
        return held.release();
    }
    if (TqFileOpenEx(handle, path, mode) == 0) {
        return nullptr;
    }
    return held.release();
}

int TqFileOpenEx(TqFILE* handle, const char* path, const char* mode)
{
    if (handle == nullptr || path == nullptr || path[0] == '\0') {
        return 0;
    }
    handle->file = BFopen(path, mode);
    handle->zeroId = 0;
    ReleaseCopy(handle->copy);
    handle->copy = nullptr;
    if (handle->file == nullptr) {
        if (BUseZeroFileID() == 0) {
            return 0;
        }
        handle->zeroId = 1;
    }
    return 1;
}

int TqFileCloseEx(TqFILE* handle)
{
    if (handle == nullptr || (handle->file == nullptr && handle->zeroId == 0)) {
        return 0;
    }
    int result = BFclose(handle->file);
    handle->file = nullptr;
    handle->zeroId = 0;
    return result;
}

int TqFileClose(TqFILE* handle)
{
    if (handle == nullptr) {
        return 0;
    }
    int result = handle->copy != nullptr ? 0 : TqFileCloseEx(handle);
    ReleaseCopy(handle->copy);
    if (handle->writesDocument != 0) {
        TqFreeDocumentCopy();
    }
    TqFree(handle);
    return result;
}

int TqFileRead(TqFILE* handle, void* buffer, int n)
{
    if (handle == nullptr || buffer == nullptr || n <= 0) {
        return 0;
    }
    if (handle->copy == nullptr) {
        return BFread(buffer, 1, n, handle->file);
    }
    int available = handle->copy->size - handle->copyPosition;
    int count = n < available ? n : available;
    if (count <= 0) {
        return 0;
    }
    std::memcpy(buffer, handle->copy->bytes + handle->copyPosition, static_cast<size_t>(count));
    handle->copyPosition += count;
    return count;
}

int TqFileWrite(TqFILE* handle, const void* data, int n)
{
    if (handle == nullptr || data == nullptr || n <= 0) {
        return 0;
    }
    if (handle->copy == nullptr) {
        return BFwrite(data, 1, n, handle->file);
    }
    // Handles onto the copy are opened only for reading.
    return -1;
}

int TqFileSeek(TqFILE* handle, int offset, int origin)
{
    if (handle == nullptr) {
        return -1;
    }
    if (handle->copy == nullptr) {
        return BFseek(handle->file, offset, origin) == 0 ? 0 : -1;
    }
    int64_t base = origin == 0 ? 0 : origin == 1 ? handle->copyPosition : handle->copy->size;
    int64_t target = base + offset;
    if (target < 0 || target > handle->copy->size) {
        return -1;
    }
    handle->copyPosition = static_cast<int32_t>(target);
    return 0;
}

int TqFileTell(TqFILE* handle)
{
    if (handle == nullptr) {
        return 0;
    }
    return handle->copy != nullptr ? handle->copyPosition : BFtell(handle->file);
}

int TqGetFileInfo(const char* path, int* size, int* time)
{
    ebase::TqAdjustedPath adjusted(path);
    return adjusted.valid() ? BGetFileInfo(adjusted.c_str(), size, time) : 0;
}

int TqGetFileInfoEx(const char* path, int* size, int* time, int* attributes)
{
    ebase::TqAdjustedPath adjusted(path);
    return adjusted.valid() && BGetFileInfoEx(adjusted.c_str(), size, time, attributes) > 0 ? 1 : 0;
}

int TqSetFileTime(const char* path, int accessTime, int modificationTime)
{
    ebase::TqAdjustedPath adjusted(path);
    return adjusted.valid() && BSetFileTime(adjusted.c_str(), accessTime, modificationTime) > 0 ? 1 : 0;
}

int TqGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second)
{
    return BGetSystemTime(year, month, day, weekday, hour, minute, second);
}

int TqFileRemove(const char* path) { return path != nullptr ? BRemove(path) : 0; }

int TqFileRename(const char* from, const char* to) { return from != nullptr && to != nullptr ? BRename(from, to) : 0; }

int TqFileSync(TqFILE* handle) { return handle != nullptr && handle->file != nullptr ? BFsync(handle->file) : -1; }

int TqSyncFolderOf(const char* path) { return path != nullptr ? BSyncFolderOf(path) : -1; }

int TqReplaceFile(const char* temporary, const char* target)
{
    if (temporary == nullptr || target == nullptr || BKeepAccessOf(temporary, target) != 0 ||
        BRename(temporary, target) != 0) {
        return -1;
    }
    TqSyncFolderOf(target);
    return 0;
}

int TqSameFile(const char* a, const char* b) { return a != nullptr && b != nullptr ? BSameFile(a, b) : 0; }

int TqFileExist(const char* path)
{
    ebase::TqAdjustedPath adjusted(path);
    return adjusted.valid() ? BFileExist(adjusted.c_str()) : 0;
}

}  // extern "C"
