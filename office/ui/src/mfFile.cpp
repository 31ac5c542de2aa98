#include "result_words.h"
#include "ui/mfFile.h"

#include <cstring>

#include "common/pl_results.h"
#include "framework/palCClassFactory.h"
#include "framework/palCFile.h"

namespace {

constexpr ECLSID kFileClassId = 4113;

// The folder part of `path` (up to and including its last separator past the first
// character); empty when there is none.
tqcCString FolderOf(const char* path)
{
    for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 1; --i) {
        if (path[i] == '/' || path[i] == '\\') {
            return tqcCString(path, i + 1);
        }
    }
    return tqcCString();
}

}  // namespace

mfFile::~mfFile() { Close(); }

efIFileObject* mfFile::File() const { return static_cast<efIFileObject*>(file_.Get()); }

const char* mfFile::ModeOf(int flags, char (&mode)[4])
{
    static constexpr struct {
        int flag;
        const char* mode;
    } kModes[] = {{kMfFileAppendRead, "a+"}, {kMfFileCreateReadWrite, "w+"},
                  {kMfFileReadWrite, "r+"},  {kMfFileAppend, "a"},
                  {kMfFileWrite, "w"},       {kMfFileRead, "r"}};
    for (const auto& row : kModes) {
        if ((flags & row.flag) != 0) {
            std::strcpy(mode, row.mode);
            if ((flags & kMfFileBinary) != 0) {
                std::strcat(mode, "b");
            }
            return mode;
        }
    }
    return nullptr;
}

int mfFile::Open(const char* path, int flags)
{
    Close();
    char mode[4];
    if (path == nullptr || ModeOf(flags, mode) == nullptr || !file_.CreateInstance(kFileClassId)) {
        return 0;
    }
    path_ = path;
    if ((flags & (kMfFileWrite | kMfFileAppend | kMfFileCreateReadWrite | kMfFileAppendRead)) != 0) {
        const tqcCString folder = FolderOf(path);
        if (!folder.IsEmpty() && IsExist(folder) == 0) {
            MakeDir(folder);
        }
    }
    if (!ui_result::Succeeded(File()->Open(path, mode))) {
        file_ = nullptr;
        return 0;
    }
    return 1;
}

void mfFile::Close()
{
    if (File() != nullptr) {
        File()->Close();
    }
    file_ = nullptr;
}

int mfFile::Read(void* buffer, int count)
{
    if (File() == nullptr || count <= 0) {
        return 0;
    }
    uint32_t read = 0;
    if (!ui_result::Succeeded(File()->Read(buffer, static_cast<uint32_t>(count), &read))) {
        return -1;
    }
    return static_cast<int>(read);
}

int mfFile::Write(const void* data, int count)
{
    if (File() == nullptr || count < 0) {
        return -1;
    }
    uint32_t written = 0;
    if (!ui_result::Succeeded(File()->Write(data, static_cast<uint32_t>(count), &written))) {
        return -1;
    }
    return static_cast<int>(written);
}

int mfFile::Seek(int offset, int origin)
{
    EPAL_FileSeekType platform;
    switch (origin) {
        case kMfSeekStart: platform = kSeekStart; break;
        case kMfSeekCurrent: platform = kSeekCurrent; break;
        case kMfSeekEnd: platform = kSeekEnd; break;
        default: return 0;
    }
    return File() != nullptr && ui_result::Succeeded(File()->Seek(platform, offset)) ? 1 : 0;
}

int mfFile::Tell(int* position)
{
    uint32_t at = 0;
    if (position == nullptr || File() == nullptr || !ui_result::Succeeded(File()->Tell(&at))) {
        return 0;
    }
    *position = static_cast<int>(at);
    return 1;
}

int mfFile::Tell()
{
    int at = -1;
    return Tell(&at) == 1 ? at : -1;
}

int mfFile::GetFileSize()
{
    int size = 0;
    if (Seek(0, kMfSeekEnd) == 0 || Tell(&size) == 0 || Seek(0, kMfSeekStart) == 0) {
        return 0;
    }
    return size;
}

namespace {

template <class Request>
int OnFileManager(Request request)
{
    palCMadeForCall<efIFileManager, palCFileManager::kClassId> manager;
    return manager && ui_result::Succeeded(request(*manager)) ? 1 : 0;
}

}  // namespace

int mfFile::IsExist(const char* path)
{
    return path != nullptr ? OnFileManager([&](efIFileManager& m) { return m.IsExist(path); }) : 0;
}

int mfFile::MakeDir(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    // Each folder on the way, then the path itself; prefixes live in 512 bytes.
    char prefix[512];
    const size_t length = std::strlen(path);
    if (length >= sizeof prefix) {
        return 0;
    }
    const auto make = [](const char* folder) {
        return IsExist(folder) == 1 || OnFileManager([&](efIFileManager& m) { return m.MkDir(folder); }) == 1;
    };
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == '/' || path[i] == '\\') {
            std::memcpy(prefix, path, i + 1);
            prefix[i + 1] = '\0';
            if (!make(prefix)) {
                return 0;
            }
        }
    }
    return make(path) ? 1 : 0;
}

int mfFile::Delete(const char* path)
{
    return path != nullptr ? OnFileManager([&](efIFileManager& m) { return m.Remove(path); }) : 0;
}

int mfFile::RemoveDir(const char* path)
{
    return path != nullptr ? OnFileManager([&](efIFileManager& m) { return m.RmDir(path); }) : 0;
}

int mfFile::Rename(const char* from, const char* to)
{
    return from != nullptr && to != nullptr ? OnFileManager([&](efIFileManager& m) { return m.Rename(from, to); }) : 0;
}

int mfFile::IsEOF() { return Tell() == size_ ? 1 : 0; }

int mfFile::GetFirstEnum(const char* folder, PAL_FILE_INFO* info)
{
    return folder != nullptr && info != nullptr
               ? OnFileManager([&](efIFileManager& m) { return m.GetFirstFile(folder, info); })
               : 0;
}

int mfFile::GetNextEnum(const char* folder, PAL_FILE_INFO* info)
{
    return folder != nullptr && info != nullptr
               ? OnFileManager([&](efIFileManager& m) { return m.GetNextFile(folder, info); })
               : 0;
}

int mfFile::FindEntry(const char* folder, char** name, bool first, bool folders)
{
    if (name == nullptr) {
        return 0;
    }
    PAL_FILE_INFO info{};
    for (int got = first ? GetFirstEnum(folder, &info) : GetNextEnum(folder, &info); got == 1;
         got = GetNextEnum(folder, &info)) {
        const bool isFolder = (info.attributes & 0xF) == 2;
        if (isFolder == folders) {
            if (*name != nullptr) {
                // Within the platform's field even when it fills it without an end.
                const size_t length = strnlen(info.name, sizeof(info.name) - 1);
                std::memcpy(*name, info.name, length);
                (*name)[length] = '\0';
            }
            return 1;
        }
    }
    if (first) {
        *name = nullptr;
    }
    return 0;
}

int mfFile::FindFirstFile(const char* folder, char** name) { return FindEntry(folder, name, true, false); }
int mfFile::FindNextFile(const char* folder, char** name) { return FindEntry(folder, name, false, false); }
int mfFile::FindFirstDir(const char* folder, char** name) { return FindEntry(folder, name, true, true); }
int mfFile::FindNextDir(const char* folder, char** name) { return FindEntry(folder, name, false, true); }
