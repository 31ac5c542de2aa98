#include "ui/dvZip.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "dvFileTarget.h"
#include "file_platform.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileUtils.h"

// The engine's layer reads host paths; the archive's bytes are read through the platform's
// files instead and handed to the layer in memory, so that every protocol path serves.
struct dvZipArchive : common_IHeapOpInline {
    TqZipArchive* layer = nullptr;
    uint8_t* bytes = nullptr;  // owned; null for an archive the caller holds in memory
    char base[kDvaPathLength] = {};
    char password[129] = {};
};

namespace {

constexpr int kWriteBlock = 64 * 1024;

void FreeArchive(dvZipArchive* zip)
{
    common_IHeapInl_Free(zip->bytes);
    delete zip;
}

// The whole file at `path` on the component heap; `length` its size.
uint8_t* ReadWhole(const char* path, int* length)
{
    tqSmartPTR held;
    palCFile* file = ui_files::Open(held, path, "rb");
    uint32_t size = 0;
    if (file == nullptr || !ui_result::Succeeded(file->Seek(kSeekEnd, 0)) || !ui_result::Succeeded(file->Tell(&size)) ||
        size == 0 || size > 0x7FFFFFFF || !ui_result::Succeeded(file->Seek(kSeekStart, 0))) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(size)));
    uint32_t done = 0;
    while (bytes != nullptr && done < size) {
        uint32_t read = 0;
        if (!ui_result::Succeeded(file->Read(bytes + done, size - done, &read)) || read == 0) {
            common_IHeapInl_Free(bytes);
            bytes = nullptr;
        }
        done += read;
    }
    *length = static_cast<int>(size);
    return bytes;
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

int WriteItem(dvZipArchive* zip, const ZIPENTRY& entry, int index, const char* path, dvZipProgress progress)
{
    const auto size = static_cast<uint32_t>(entry.uncompressedSize);
    auto* data = static_cast<uint8_t*>(common_IHeapInl_Alloc(size > 0 ? static_cast<int>(size) : 1));
    if (data == nullptr) {
        return kDvZipFailed;
    }
    const char* password = zip->password[0] != '\0' ? zip->password : nullptr;
    dvFileTarget target;
    bool ok = (size == 0 || TqZipExtractMemory(password, zip->layer, index, data) != 0) && target.Open(path);
    for (uint32_t done = 0; ok && done < size;) {
        const uint32_t block = size - done < kWriteBlock ? size - done : kWriteBlock;
        ok = target.Write(data + done, static_cast<int>(block));
        done += block;
        if (ok && progress != nullptr) {
            progress(static_cast<int>(static_cast<uint64_t>(done) * 100 / size));
        }
    }
    common_IHeapInl_Free(data);
    ok = ok && target.Commit();
    if (ok && size == 0 && progress != nullptr) {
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
    int length = 0;
    uint8_t* bytes = path != nullptr ? ReadWhole(path, &length) : nullptr;
    dvZipArchive* zip = bytes != nullptr ? dvZipMemoryOpen(bytes, length, password) : nullptr;
    if (zip == nullptr) {
        common_IHeapInl_Free(bytes);
        return nullptr;
    }
    zip->bytes = bytes;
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
    auto* zip = new (std::nothrow) dvZipArchive;
    if (zip == nullptr) {
        return nullptr;
    }
    if (password != nullptr) {
        std::strncpy(zip->password, password, sizeof(zip->password) - 1);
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
