#include "porting_kwd/replace_by_rename.h"

#include <cstring>
#include <string>

#include "common/component.h"
#include "common/pl_file.h"

namespace {

constexpr uint32_t kFolderBit = 2;

bool NameTaken(const char* path) { return common::Succeeded(pl_IFileMgr_IsExist(path)); }

bool IsPlainFile(const char* path)
{
    PAL_FILE_INFO info{};
    return common::Succeeded(pl_IFileMgr_GetInfo(path, &info)) && (info.attributes & kFolderBit) == 0;
}

bool PlatformRename(const char* from, const char* to) { return common::Succeeded(pl_IFileMgr_Rename(from, to)); }

std::string AsideOf(const char* path) { return std::string(path) + "~replaced"; }

}  // namespace

namespace porting {

int ReplaceByRename(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr) {
        return -1;
    }
    TakeBackReplaced(to);
    if (std::strcmp(from, to) == 0) {
        return NameTaken(from) ? 0 : -1;
    }
    if (!NameTaken(to) || !IsPlainFile(to) || !IsPlainFile(from)) {
        return PlatformRename(from, to) ? 0 : -1;
    }
    // The old file keeps a name of its own until the new one holds `to`, so that a refused
    // step gives it its name back whole. One left aside by a cut between the steps is older
    // than the file at `to` now and goes.
    const std::string aside = AsideOf(to);
    if (NameTaken(aside.c_str())) {
        pl_IFileMgr_Remove(aside.c_str());
    }
    if (!PlatformRename(to, aside.c_str())) {
        return -1;
    }
    if (!PlatformRename(from, to)) {
        PlatformRename(aside.c_str(), to);
        return -1;
    }
    // A copy whose removal fails is removed by the next replacement of the name.
    pl_IFileMgr_Remove(aside.c_str());
    return 0;
}

void TakeBackReplaced(const char* path)
{
    if (path == nullptr || NameTaken(path)) {
        return;
    }
    const std::string aside = AsideOf(path);
    if (IsPlainFile(aside.c_str())) {
        PlatformRename(aside.c_str(), path);
    }
}

}  // namespace porting
