#include "ui/dvZip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

#include "common/component_heap.h"
#include "dvFileTarget.h"
#include "file_platform.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileUtils.h"

// The engine's layer reads host paths; an archive on a protocol path is read through the
// platform's file instead, block by block as the layer asks, so that memory stays bounded
// whatever the archive's size.
struct dvZipArchive : common_IHeapOpInline {
    TqZipArchive* layer = nullptr;
    tqSmartPTR held;            // the archive's open file; empty for one the caller holds in memory
    palCFile* file = nullptr;   // what `held` holds
    int64_t filePosition = -1;  // where the file stands; -1 when not known
    char base[kDvaPathLength] = {};
    char password[129] = {};
};

namespace {

void FreeArchive(dvZipArchive* zip)
{
    ui_files::Close(zip->held);
    delete zip;
}

// The layer's block reads, served by the archive's file; a seek only where the layer does
// not read on from the last block.
int ReadArchiveBlock(void* opaque, int64_t offset, void* buffer, int count)
{
    auto* zip = static_cast<dvZipArchive*>(opaque);
    if (offset != zip->filePosition) {
        zip->filePosition = -1;
        if (offset > INT32_MAX || !ui_result::Succeeded(zip->file->Seek(kSeekStart, static_cast<int32_t>(offset)))) {
            return -1;
        }
        zip->filePosition = offset;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        uint32_t read = 0;
        if (!ui_result::Succeeded(zip->file->Read(bytes + done, static_cast<uint32_t>(count - done), &read))) {
            zip->filePosition = -1;
            return -1;
        }
        if (read == 0) {
            break;
        }
        done += static_cast<int>(read);
    }
    zip->filePosition += done;
    return done;
}

// Opens `path` for block reads; its size, or 0 when it does not open or is empty.
int64_t OpenArchiveFile(dvZipArchive* zip, const char* path)
{
    zip->file = ui_files::Open(zip->held, path, "rb");
    uint32_t size = 0;
    if (zip->file == nullptr || !ui_result::Succeeded(zip->file->Seek(kSeekEnd, 0)) ||
        !ui_result::Succeeded(zip->file->Tell(&size)) || size > 0x7FFFFFFF) {
        return 0;
    }
    return size;
}

dvZipArchive* NewArchive(const char* password)
{
    auto* zip = new (std::nothrow) dvZipArchive;
    if (zip != nullptr && password != nullptr) {
        std::strncpy(zip->password, password, sizeof(zip->password) - 1);
    }
    return zip;
}

bool InRange(dvZipArchive* zip, int index)
{
    ZIPENTRY count{};
    return zip != nullptr && TqZipGetItemAttribute(zip->layer, &count, -1) != 0 && index >= 0 && index < count.index;
}

// Makes the missing folders of `path` below its storage root (`from` bytes in), up to its
// last "/"; `made` counts the new ones, always the deepest on the way, for RemoveMade.
bool MakeFolders(char* path, size_t from, int* made)
{
    efIFileManager* files = ui_files::Manager();
    *made = 0;
    if (files == nullptr) {
        return false;
    }
    for (char* slash = std::strchr(path + from, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        bool ok = ui_files::Exists(path);
        if (!ok && ui_result::Succeeded(files->MkDir(path))) {
            ok = true;
            ++*made;
        }
        *slash = '/';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Removes the `made` deepest folders on the way to `path`; the path is cut as it goes.
void RemoveMade(char* path, int made)
{
    efIFileManager* files = ui_files::Manager();
    for (; files != nullptr && made > 0; --made) {
        char* slash = std::strrchr(path, '/');
        if (slash == nullptr) {
            return;
        }
        *slash = '\0';
        files->RmDir(path);
    }
}

// Where the storage root of a protocol path ends ("hom:///" is 7 bytes).
size_t RootLength(const char* path)
{
    const char* scheme = std::strstr(path, ":///");
    return scheme != nullptr ? static_cast<size_t>(scheme - path) + 4 : 1;
}

// An item on its way to its file: each inflated chunk is written as it comes.
struct ItemWrite {
    dvFileTarget target;
    dvZipProgress progress = nullptr;
    uint64_t size = 0;
    uint64_t done = 0;
    int percent = -1;
};

int WriteChunk(void* opaque, const void* data, int count)
{
    auto* item = static_cast<ItemWrite*>(opaque);
    if (!item->target.Write(data, count)) {
        return 0;
    }
    item->done += static_cast<uint64_t>(count);
    // The entry's size is the archive's 32-bit field: an item past 4 GiB outgrows it (one of
    // exactly 4 GiB reads as 0), so the share is capped rather than trusted.
    const int percent =
        item->size == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, item->done * 100 / item->size));
    if (item->progress != nullptr && percent != item->percent) {
        item->percent = percent;
        item->progress(percent);
    }
    return 1;
}

// The platform time of an entry's stamp, read as zip's stamps are: the local time of its
// DOS date and time, to two seconds. False for a stamp no clock shows (month 13, day 0, the
// 61st second…) and for one past the 32-bit time (after early 2106): the file keeps the
// time it was written rather than a made-up one.
bool StampTime(const ZIPENTRY& entry, uint32_t* time)
{
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const auto date = static_cast<uint32_t>(entry.dosDate) & 0xFFFF;
    const auto clock = static_cast<uint32_t>(entry.dosTime) & 0xFFFF;
    std::tm local{};
    local.tm_year = static_cast<int>(date >> 9) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 0xF) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>(clock >> 11);
    local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(clock & 0x1F) * 2;
    local.tm_isdst = -1;
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > kMonthDays[local.tm_mon] ||
        local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59) {
        return false;
    }
    const int day = local.tm_mday;
    const std::time_t seconds = std::mktime(&local);
    // mktime moves 29 February of a common year to 1 March: such a day was never on a clock.
    if (seconds == static_cast<std::time_t>(-1) || local.tm_mday != day || seconds < 0 || seconds > UINT32_MAX) {
        return false;
    }
    *time = static_cast<uint32_t>(seconds);
    return true;
}

// The written file takes its entry's stamp. A stamp that cannot be set leaves the file whole
// with the time it was written: its bytes are what the extraction promises.
void SetStampTime(const ZIPENTRY& entry, const char* path)
{
    efIFileManager* files = ui_files::Manager();
    uint32_t time = 0;
    if (files != nullptr && StampTime(entry, &time)) {
        files->SetFileTime(path, time, time);
    }
}

int WriteItem(dvZipArchive* zip, const ZIPENTRY& entry, int index, const char* path, dvZipProgress progress)
{
    ItemWrite item;
    item.progress = progress;
    item.size = static_cast<uint32_t>(entry.uncompressedSize);
    const char* password = zip->password[0] != '\0' ? zip->password : nullptr;
    const bool ok = item.target.Open(path) && TqZipExtractStream(password, zip->layer, index, WriteChunk, &item) != 0 &&
                    item.target.Commit();
    if (ok) {
        SetStampTime(entry, path);
    }
    if (ok && item.size == 0 && progress != nullptr) {
        progress(100);
    }
    return ok ? kDvZipOk : kDvZipFailed;
}

}  // namespace

int dvZipNameStaysInside(const char* name)
{
    return name != nullptr && std::strlen(name) < kZipNameLength - 1 && TqZipNameStaysInside(name) != 0 ? 1 : 0;
}

dvZipArchive* dvZipFileOpen(const char* path, const char* password, const char* base)
{
    auto* zip = path != nullptr ? NewArchive(password) : nullptr;
    if (zip == nullptr) {
        return nullptr;
    }
    const TqZipSource source{zip, ReadArchiveBlock, OpenArchiveFile(zip, path)};
    zip->layer = source.size > 0 ? TqZipSourceOpen(&source, password) : nullptr;
    if (zip->layer == nullptr) {
        FreeArchive(zip);
        return nullptr;
    }
    const char* folder = base != nullptr ? base : "";
    const size_t n = std::strlen(folder);
    const bool separated = n == 0 || folder[n - 1] == '/' || folder[n - 1] == '\\';
    if (n + 2 > sizeof(zip->base)) {
        dvZipClose(zip);
        return nullptr;
    }
    std::memcpy(zip->base, folder, n + 1);
    if (!separated) {
        std::strcat(zip->base, "/");
    }
    return zip;
}

dvZipArchive* dvZipMemoryOpen(const void* buffer, int length, const char* password)
{
    auto* zip = NewArchive(password);
    if (zip == nullptr) {
        return nullptr;
    }
    zip->layer = TqZipMemoryOpen(buffer, length, password);
    if (zip->layer == nullptr) {
        FreeArchive(zip);
        return nullptr;
    }
    return zip;
}

int dvZipClose(dvZipArchive* zip)
{
    if (zip == nullptr) {
        return kDvZipBadArguments;
    }
    const int status = TqZipClose(zip->layer);
    FreeArchive(zip);
    return status;
}

int dvZipGetCount(dvZipArchive* zip) { return zip != nullptr ? TqZipGetCount(zip->layer) : 0; }

int dvZipGetItemAttribute(dvZipArchive* zip, ZIPENTRY* entry, int index)
{
    if (zip == nullptr || entry == nullptr) {
        return 0;
    }
    if (!InRange(zip, index)) {
        TqZipGetItemAttribute(zip->layer, entry, -1);
        return 0;
    }
    return TqZipGetItemAttribute(zip->layer, entry, index);
}

int dvZipGetItemName(dvZipArchive* zip, char* name, int index)
{
    return name != nullptr && InRange(zip, index) ? TqZipGetItemName(zip->layer, name, index) : 0;
}

int dvZipGetItemSize(dvZipArchive* zip, int index)
{
    return InRange(zip, index) ? TqZipGetItemSize(zip->layer, index) : 0;
}

int dvZipExtractFile(dvZipArchive* zip, int index, dvZipProgress progress, const char* targetFolder)
{
    if (!InRange(zip, index)) {
        return kDvZipNoSuchItem;
    }
    ZIPENTRY entry{};
    if (TqZipGetItemAttribute(zip->layer, &entry, index) == 0) {
        return kDvZipFailed;
    }
    if (!dvZipNameStaysInside(entry.name)) {
        return kDvZipUnsafeName;
    }
    const char* folder = targetFolder != nullptr && targetFolder[0] != '\0' ? targetFolder : zip->base;
    auto* path = static_cast<char*>(common_IHeapInl_Alloc(kDvaPathLength));
    if (path == nullptr) {
        return kDvZipFailed;
    }
    int status = kDvZipFailed;
    int made = 0;
    if (dvFileUtils::ConcatFileNameAndPath(path, kDvaPathLength, entry.name, folder) != 0 &&
        MakeFolders(path, RootLength(path), &made)) {
        const bool isFolder = (entry.attributes & kZipFolderAttribute) != 0;
        status = isFolder ? kDvZipOk : WriteItem(zip, entry, index, path, progress);
    }
    if (status != kDvZipOk) {
        RemoveMade(path, made);
    }
    common_IHeapInl_Free(path);
    return status;
}

int dvZipExtractMemory(const char* password, dvZipArchive* zip, int index, void* buffer)
{
    if (buffer == nullptr) {
        return kDvZipBadArguments;
    }
    if (!InRange(zip, index)) {
        return kDvZipNoSuchItem;
    }
    if (password != nullptr) {
        std::strncpy(zip->password, password, sizeof(zip->password) - 1);
    }
    const char* key = zip->password[0] != '\0' ? zip->password : nullptr;
    return TqZipExtractMemory(key, zip->layer, index, buffer) != 0 ? kDvZipOk : kDvZipFailed;
}
