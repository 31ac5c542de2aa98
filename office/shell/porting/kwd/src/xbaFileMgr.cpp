#include "xba/xbaFileMgr.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "common/pl_file.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"

using Kwd::Base::String;

namespace {

// Folders of other applications' data that a listing never shows.
constexpr std::string_view kHiddenFolders[] = {
    "/Media/TarvineLBS",
    "/Storagecard/Media/TarvineLBS",
    "/Storagecard/Media/Others/__@@nuvra_applications@@__",
    "/Storagecard/Media/Others/__@@java_applications@@__",
};

bool Hidden(std::string_view joined)
{
    for (std::string_view folder : kHiddenFolders) {
        if (joined.substr(0, folder.size()) == folder) {
            return true;
        }
    }
    return false;
}

std::string BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? std::string(slash + 1) : std::string(path);
}

}  // namespace

xbaPlatformDir::~xbaPlatformDir() { delete entries_; }

uint32_t xbaPlatformDir::Open(const char* path)
{
    if (entries_ == nullptr) {
        path_ = String(path);
        if (IsFailed(Construct(path_))) {
            return 0x80000000u;
        }
    } else {
        delete entries_;
    }
    entries_ = ReadN();
    return entries_ != nullptr ? 0 : 0x80000000u;
}

uint32_t xbaPlatformDir::MoveNext(bool systemFiles, bool hiddenFiles, bool dotEntries)
{
    if (entries_ == nullptr) {
        return 0x80000000u;
    }
    for (;;) {
        const Kwd::result r = entries_->MoveNext();
        if (IsFailed(r)) {
            return static_cast<uint32_t>(r);
        }
        const Kwd::Io::DirEntry* entry = entries_->GetCurrentDirEntry();
        if (entry == nullptr) {
            return 0x80000000u;
        }
        const std::string name = entry->GetName().ToUtf8();
        if ((entry->IsSystemFile() && !systemFiles) || (entry->IsHidden() && !hiddenFiles) ||
            ((name == "." || name == "..") && !dotEntries)) {
            continue;
        }
        return 0;
    }
}

const Kwd::Io::DirEntry* xbaPlatformDir::Current() const
{
    return entries_ != nullptr ? entries_->GetCurrentDirEntry() : nullptr;
}

xbaFileMgr* xbaFileMgr::instance()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaFileMgr];
    if (slot == nullptr) {
        slot = new xbaFileMgr;
    }
    return static_cast<xbaFileMgr*>(slot);
}

xbaFileMgr::~xbaFileMgr()
{
    CloseEnum();
    xbaHeap__Free(storageFirst_);
    xbaHeap__Free(storageSecond_);
}

int xbaFileMgr::RemoveFile(const char* path)
{
    return path != nullptr && !IsFailed(Kwd::Io::File::Remove(String(path)));
}

int xbaFileMgr::RemoveDir(const char* path)
{
    return path != nullptr && !IsFailed(Kwd::Io::Directory::Remove(String(path), true));
}

int xbaFileMgr::RemoveEmptyDir(const char* path)
{
    return path != nullptr && !IsFailed(Kwd::Io::Directory::Remove(String(path), false));
}

int xbaFileMgr::MakeDir(const char* path)
{
    return path != nullptr && !IsFailed(Kwd::Io::Directory::Create(String(path), true));
}

int xbaFileMgr::IsExist(const char* path)
{
    Kwd::Io::FileAttributes attributes;
    return path != nullptr && !IsFailed(Kwd::Io::File::GetAttributes(String(path), attributes));
}

int xbaFileMgr::FileCopy(const char* from, const char* to, bool failIfExists)
{
    return from != nullptr && to != nullptr && !IsFailed(Kwd::Io::File::Copy(String(from), String(to), failIfExists));
}

int xbaFileMgr::Rename(const char* from, const char* to)
{
    XFILE_INFO info;
    if (from == nullptr || to == nullptr || getFileInfo(from, &info) == 0) {
        return 0;
    }
    const Kwd::result r = (info.attributes & 2) != 0 ? Kwd::Io::Directory::Rename(String(from), String(to))
                                                     : Kwd::Io::File::Move(String(from), String(to));
    return !IsFailed(r);
}

int xbaFileMgr::SyncFolderOf(const char* path)
{
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    if (slash == nullptr) {
        return 0;
    }
    const std::string folder(path, slash == path ? 1 : static_cast<size_t>(slash - path));
    return !IsFailed(Kwd::Io::Directory::Flush(String(folder.c_str())));
}

// The platform's content manager is not offered to this application: no copy is registered.
int xbaFileMgr::CopyToSD(const char*, const char*) { return 0; }

int xbaFileMgr::getFreeSpace(uint32_t* bytes)
{
    long long available = 0;
    if (bytes == nullptr ||
        IsFailed(Kwd::System::RuntimeInfo::GetValue(String("AvailableInternalStorage"), available))) {
        return 0;
    }
    *bytes = static_cast<uint32_t>(available);
    return 1;
}

int xbaFileMgr::getFileInfo(const char* path, XFILE_INFO* info)
{
    Kwd::Io::FileAttributes attributes;
    if (path == nullptr || info == nullptr || IsFailed(Kwd::Io::File::GetAttributes(String(path), attributes))) {
        return 0;
    }
    *info = XFILE_INFO{};
    info->attributes = (attributes.IsDirectory() ? 2u : 0u) | (attributes.IsReadOnly() ? 4u : 0u);
    const Kwd::Base::DateTime when = attributes.GetLastModifiedTime();
    // The platform's fields are UTC: read as local time they would be off by the zone.
    std::tm utc{};
    utc.tm_year = when.GetYear() - 1900;
    utc.tm_mon = when.GetMonth() - 1;
    utc.tm_mday = when.GetDay();
    utc.tm_hour = when.GetHour();
    utc.tm_min = when.GetMinute();
    utc.tm_sec = when.GetSecond();
    info->modified = static_cast<uint32_t>(timegm(&utc));
    info->size = static_cast<uint32_t>(attributes.GetFileSize());
    const std::string name = BaseName(path);
    std::snprintf(info->name, sizeof info->name, "%s", name.c_str());
    return 1;
}

void xbaFileMgr::CloseEnum()
{
    delete listing_;
    listing_ = nullptr;
}

int xbaFileMgr::GetEnumFirst(const char* path, XFILE_INFO* info, bool everyEntry)
{
    CloseEnum();
    leftOut_ = 0;
    everyEntry_ = everyEntry;
    if (path == nullptr) {
        return 0;
    }
    listing_ = new xbaPlatformDir;
    if (listing_ == nullptr) {
        return 0;
    }
    if (listing_->Open(path) != 0) {
        delete listing_;
        listing_ = nullptr;
        return 0;
    }
    return GetEnumNext(path, info);
}

int xbaFileMgr::GetEnumNext(const char* path, XFILE_INFO* info)
{
    if (listing_ == nullptr || path == nullptr) {
        return 0;
    }
    for (;;) {
        if (listing_->MoveNext(everyEntry_, everyEntry_, false) != 0) {
            CloseEnum();
            return 0;
        }
        const Kwd::Io::DirEntry* entry = listing_->Current();
        const std::string name = entry->GetName().ToUtf8();
        const size_t pathLength = std::strlen(path);
        // Such an entry ended the listing once, silently: the entries after it were lost
        // to every listing, copy and delete.
        if (name.size() + pathLength + 10 > static_cast<size_t>(kPalPathArea)) {
            ++leftOut_;
            continue;
        }
        char joined[kPalPathArea];
        const bool slashed = pathLength > 0 && path[pathLength - 1] == '/';
        std::snprintf(joined, sizeof joined, slashed ? "%s%s" : "%s/%s", path, name.c_str());
        if (entry->IsDirectory() && !everyEntry_ && Hidden(joined)) {
            continue;
        }
        if (getFileInfo(joined, info) != 0) {
            return 1;
        }
        ++leftOut_;
    }
}

int xbaFileMgr::setFileTime(const char* path, uint32_t time)
{
    Kwd::Base::DateTime when;
    when.SetValue(Kwd::Base::TimeSpan(static_cast<long long>(time) * 1000 + Kwd::Base::DateTime::kUnixEpochTicks));
    return path != nullptr && !IsFailed(Kwd::Io::File::SetLastModifiedTime(String(path), when));
}

int xbaFileMgr::SetStorageInfo(uint8_t type, const char* first, const char* second)
{
    storageType_ = type;
    if (first != nullptr && first[0] != '\0') {
        xbaHeap__Free(storageFirst_);
        storageFirst_ = xbaHeap__AllocStr(first, 0, 0);
    }
    if (second != nullptr && second[0] != '\0') {
        xbaHeap__Free(storageSecond_);
        storageSecond_ = xbaHeap__AllocStr(second, 0, 0);
    }
    return 1;
}
