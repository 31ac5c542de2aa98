#include "dvFileTarget.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/pl_file.h"
#include "file_platform.h"

namespace {

// Beside the target, so that the rename stays within its folder.
constexpr const char* kTemporarySuffix = ".dvpart";
constexpr const char* kOlderSuffix = ".dvold";
// The replacement under way, in the application's own folder: its first line tells the
// record, the second names the target whose ".dvpart" and ".dvold" it moves.
constexpr const char* kIntentPath = "./VantorFileReplace.dat";
constexpr char kIntentHeader[] = "dvFileTarget replace 1\n";
constexpr size_t kIntentHeaderBytes = sizeof(kIntentHeader) - 1;

bool Suffixed(char (&out)[kDvaPathLength], const char* path, const char* suffix)
{
    return std::snprintf(out, sizeof(out), "%s%s", path, suffix) < static_cast<int>(sizeof(out));
}

bool WriteWhole(palCFile* file, const void* data, uint32_t size)
{
    uint32_t written = 0;
    return ui_result::Succeeded(file->Write(data, size, &written)) && written == size;
}

// The record naming `target`, on storage before this returns true.
bool WriteIntent(const char* target)
{
    tqSmartPTR record;
    palCFile* file = ui_files::Open(record, kIntentPath, "wb");
    const bool written = file != nullptr && WriteWhole(file, kIntentHeader, kIntentHeaderBytes) &&
                         WriteWhole(file, target, static_cast<uint32_t>(std::strlen(target))) &&
                         WriteWhole(file, "\n", 1) && ui_result::Succeeded(file->Sync());
    ui_files::Close(record);
    return written && ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(kIntentPath));
}

void RemoveIntent()
{
    efIFileManager* files = ui_files::Manager();
    if (files != nullptr && ui_files::Exists(kIntentPath)) {
        files->Remove(kIntentPath);
        pl_IFileMgr_SyncFolderOf(kIntentPath);
    }
}

// The target a whole record names; false for none or a record cut short.
bool ReadIntent(char (&target)[kDvaPathLength])
{
    tqSmartPTR record;
    palCFile* file = ui_files::Open(record, kIntentPath, "rb");
    char bytes[kIntentHeaderBytes + kDvaPathLength + 1] = {};
    uint32_t read = 0;
    const bool got = file != nullptr && ui_result::Succeeded(file->Read(bytes, sizeof(bytes) - 1, &read));
    ui_files::Close(record);
    const char* name = bytes + kIntentHeaderBytes;
    const char* end = got && read > kIntentHeaderBytes
                          ? static_cast<const char*>(std::memchr(name, '\n', read - kIntentHeaderBytes))
                          : nullptr;
    if (end == nullptr || std::memcmp(bytes, kIntentHeader, kIntentHeaderBytes) != 0 || end == name ||
        end + 1 != bytes + read || static_cast<size_t>(end - name) >= sizeof(target)) {
        return false;
    }
    std::memcpy(target, name, static_cast<size_t>(end - name));
    target[end - name] = '\0';
    return true;
}

}  // namespace

void dvFileTarget::Recover()
{
    efIFileManager* files = ui_files::Manager();
    char target[kDvaPathLength];
    char temporary[kDvaPathLength];
    char older[kDvaPathLength];
    if (files == nullptr || !ui_files::Exists(kIntentPath)) {
        return;
    }
    // A record cut short was never followed by a rename: it is only dropped.
    if (!ReadIntent(target) || !Suffixed(temporary, target, kTemporarySuffix) ||
        !Suffixed(older, target, kOlderSuffix)) {
        RemoveIntent();
        return;
    }
    // Cut between the renames: the new file is whole (it reached storage before the record
    // was written), else the older one goes back.
    if (!ui_files::Exists(target) && !ui_result::Succeeded(files->Rename(temporary, target))) {
        files->Rename(older, target);
    }
    if (!ui_files::Exists(target)) {
        return;  // kept for the next start
    }
    // The replacement done, or never started: what is left of it goes.
    for (const char* left : {static_cast<const char*>(temporary), static_cast<const char*>(older)}) {
        if (ui_files::Exists(left)) {
            files->Remove(left);
        }
    }
    pl_IFileMgr_SyncFolderOf(target);
    RemoveIntent();
}

bool dvFileTarget::Open(const char* target)
{
    Abandon();
    if (target == nullptr || std::strlen(target) >= sizeof(target_) ||
        std::snprintf(temporary_, sizeof(temporary_), "%s%s", target, kTemporarySuffix) >=
            static_cast<int>(sizeof(temporary_))) {
        temporary_[0] = '\0';
        return false;
    }
    // A folder in the target's place is not a file to replace: set aside, it would be left
    // under another name.
    if (ui_files::IsFolder(target)) {
        temporary_[0] = '\0';
        return false;
    }
    std::strcpy(target_, target);
    if (ui_files::Open(file_, temporary_, "wb") == nullptr) {
        // A failed open may still have made the file.
        Abandon();
        return false;
    }
    return true;
}

bool dvFileTarget::Write(const void* data, int size)
{
    auto* file = static_cast<palCFile*>(static_cast<efIFileObject*>(file_.Get()));
    if (file == nullptr || size < 0) {
        return false;
    }
    uint32_t written = 0;
    return size == 0 || (ui_result::Succeeded(file->Write(data, static_cast<uint32_t>(size), &written)) &&
                         written == static_cast<uint32_t>(size));
}

bool dvFileTarget::Commit()
{
    auto* file = static_cast<palCFile*>(static_cast<efIFileObject*>(file_.Get()));
    efIFileManager* files = ui_files::Manager();
    char older[kDvaPathLength];
    if (file == nullptr || files == nullptr || !Suffixed(older, target_, kOlderSuffix)) {
        Abandon();
        return false;
    }
    const bool flushed = ui_result::Succeeded(file->Sync());
    ui_files::Close(file_);
    // An older target steps aside until the new file's name has reached storage; the record
    // lets the next start put one of them back under the name should power fail between.
    const bool replacing = ui_files::Exists(target_);
    if (!flushed || (replacing && !WriteIntent(target_))) {
        Abandon();
        if (replacing) {
            RemoveIntent();
        }
        return false;
    }
    if (replacing && !ui_result::Succeeded(files->Rename(target_, older))) {
        Abandon();
        RemoveIntent();
        return false;
    }
    if (!ui_result::Succeeded(files->Rename(temporary_, target_))) {
        Abandon();
        if (replacing) {
            files->Rename(older, target_);
            RemoveIntent();
        }
        return false;
    }
    temporary_[0] = '\0';
    if (!ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(target_))) {
        files->Remove(target_);
        if (replacing) {
            files->Rename(older, target_);
            RemoveIntent();
        }
        return false;
    }
    if (replacing) {
        files->Remove(older);
        RemoveIntent();
    }
    return true;
}

void dvFileTarget::Abandon()
{
    ui_files::Close(file_);
    efIFileManager* files = ui_files::Manager();
    if (temporary_[0] != '\0' && files != nullptr && ui_files::Exists(temporary_)) {
        files->Remove(temporary_);
    }
    temporary_[0] = '\0';
}
