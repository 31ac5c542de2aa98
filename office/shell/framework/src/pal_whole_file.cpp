#include "framework/pal_whole_file.h"

#include <cstring>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_file.h"
#include "framework/palCFile.h"

namespace palfile {

namespace {

constexpr uint32_t kPathBytes = 512;

bool WriteTwin(const char* twin, const void* bytes, uint32_t n)
{
    tqSmartPTR held(new palCFile);
    auto* file = static_cast<palCFile*>(held.Get());
    if (file == nullptr || !common::Succeeded(file->Open(twin, "w+b"))) {
        return false;
    }
    uint32_t written = 0;
    // Synced before it takes the name: else a power cut after the rename could leave the
    // name on a short or empty file, the old one gone.
    const bool whole = (n == 0 || (common::Succeeded(file->Write(bytes, n, &written)) && written == n)) &&
                       common::Succeeded(file->Sync());
    return common::Succeeded(file->Close()) && whole;
}

}  // namespace

bool TwinPath(const char* path, char* out, uint32_t size)
{
    const size_t length = std::strlen(path);
    if (length + 2 > size) {
        return false;
    }
    std::memcpy(out, path, length);
    out[length] = '~';
    out[length + 1] = '\0';
    return true;
}

bool RecoverTwin(const char* path)
{
    char twin[kPathBytes];
    if (!TwinPath(path, twin, sizeof twin)) {
        return false;
    }
    if (!common::Succeeded(pl_IFileMgr_IsExist(path)) && common::Succeeded(pl_IFileMgr_IsExist(twin))) {
        return common::Succeeded(pl_IFileMgr_Rename(twin, path));
    }
    return true;
}

bool SaveWhole(const char* path, const void* bytes, uint32_t n)
{
    char twin[kPathBytes];
    // A save whose rename failed left the last good text only in the twin, which a new twin
    // would empty first: it takes the name before anything else is written.
    if (!TwinPath(path, twin, sizeof twin) || !RecoverTwin(path)) {
        return false;
    }
    // A twin not written whole is no copy: were it left with no file beside it, the next
    // recovery would give it the name.
    if (!WriteTwin(twin, bytes, n)) {
        pl_IFileMgr_Remove(twin);
        return false;
    }
    // The folder synced last, so that a save answered is one a power cut keeps.
    return (!common::Succeeded(pl_IFileMgr_IsExist(path)) || common::Succeeded(pl_IFileMgr_Remove(path))) &&
           common::Succeeded(pl_IFileMgr_Rename(twin, path)) && common::Succeeded(pl_IFileMgr_SyncFolderOf(path));
}

char* ReadWhole(const char* path, uint32_t largest, uint32_t* size)
{
    *size = 0;
    tqSmartPTR held(new palCFile);
    auto* file = static_cast<palCFile*>(held.Get());
    uint32_t n = 0;
    if (file == nullptr || !common::Succeeded(file->Open(path, "r+b"))) {
        return nullptr;
    }
    char* text = nullptr;
    if (common::Succeeded(file->Seek(kSeekEnd, 0)) && common::Succeeded(file->Tell(&n)) && n > 0 && n <= largest &&
        common::Succeeded(file->Seek(kSeekStart, 0))) {
        text = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(n + 1)));
    }
    uint32_t read = 0;
    if (text != nullptr && (!common::Succeeded(file->Read(text, n, &read)) || read != n)) {
        common_IHeapInl_Free(text);
        text = nullptr;
    }
    file->Close();
    if (text != nullptr) {
        text[n] = '\0';
        *size = n;
    }
    return text;
}

}  // namespace palfile
