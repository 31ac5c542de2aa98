#include "dvFileTarget.h"

#include <cstdio>
#include <cstring>

#include "common/pl_file.h"
#include "file_platform.h"

namespace {

// Beside the target, so that the rename stays within its folder.
constexpr const char* kTemporarySuffix = ".dvpart";
constexpr const char* kOlderSuffix = ".dvold";

}  // namespace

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
    if (file == nullptr || files == nullptr ||
        std::snprintf(older, sizeof(older), "%s%s", target_, kOlderSuffix) >= static_cast<int>(sizeof(older))) {
        Abandon();
        return false;
    }
    const bool flushed = ui_result::Succeeded(file->Sync());
    ui_files::Close(file_);
    // An older target steps aside until the new file's name has reached storage.
    const bool replacing = ui_files::Exists(target_);
    if (!flushed || (replacing && !ui_result::Succeeded(files->Rename(target_, older)))) {
        Abandon();
        return false;
    }
    if (!ui_result::Succeeded(files->Rename(temporary_, target_))) {
        Abandon();
        if (replacing) {
            files->Rename(older, target_);
        }
        return false;
    }
    temporary_[0] = '\0';
    if (!ui_result::Succeeded(pl_IFileMgr_SyncFolderOf(target_))) {
        files->Remove(target_);
        if (replacing) {
            files->Rename(older, target_);
        }
        return false;
    }
    if (replacing) {
        files->Remove(older);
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
