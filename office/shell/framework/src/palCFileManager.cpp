#include <strings.h>

#include "framework/palCFile.h"
#include "framework/palCGlVarList.h"

palCFileManager* palCFileManager::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFileManager, &found))) {
        return static_cast<palCFileManager*>(found);
    }
    auto* manager = new palCFileManager;
    if (manager == nullptr) {
        return nullptr;
    }
    if (!common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarFileManager, manager))) {
        delete manager;
        return nullptr;
    }
    return manager;
}

void palCFileManager::StaticFreeInstance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarFileManager, &found))) {
        delete static_cast<palCFileManager*>(found);
    }
}

palCFileManager::~palCFileManager()
{
    pl_IFileMgr_CloseDir(nullptr);
    palIGlVarMgr_UnRegisterVar(kGlVarFileManager);
}

tqResult palCFileManager::GetFirstFile(const char* pattern, PAL_FILE_INFO* info)
{
    return pl_IFileMgr_GetFirstFile(pattern, info);
}

tqResult palCFileManager::GetNextFile(const char* pattern, PAL_FILE_INFO* info)
{
    return pl_IFileMgr_GetNextFile(pattern, info);
}

tqResult palCFileManager::GetInfo(const char* path, PAL_FILE_INFO* info) { return pl_IFileMgr_GetInfo(path, info); }
tqResult palCFileManager::GetFreeSpace(uint32_t* bytes) { return pl_IFileMgr_GetFreeSpace(bytes); }
tqResult palCFileManager::MkDir(const char* path) { return pl_IFileMgr_MkDir(path); }
tqResult palCFileManager::RmDir(const char* path) { return pl_IFileMgr_RmDir(path); }
tqResult palCFileManager::Remove(const char* path) { return pl_IFileMgr_Remove(path); }
tqResult palCFileManager::Rename(const char* from, const char* to) { return pl_IFileMgr_Rename(from, to); }
tqResult palCFileManager::IsExist(const char* path) { return pl_IFileMgr_IsExist(path); }

tqResult palCFileManager::FileCopy(const char* from, const char* to, uint8_t failIfExists)
{
    return pl_IFileMgr_FileCopy(from, to, failIfExists);
}

tqResult palCFileManager::SetFileTime(const char* path, uint32_t access, uint32_t)
{
    return pl_IFileMgr_SetFileTime(path, access, 0);
}

void palCFileManager::AddMemFile(palCMemFile* file)
{
    memFiles_.RemoveElement(file);
    memFiles_.AddTail(file);
}

void palCFileManager::RemoveMemFile(palCMemFile* file) { memFiles_.RemoveElement(file); }

palCMemFile* palCFileManager::LookupMemFile(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    for (int k = 0; k < memFiles_.GetCount(); ++k) {
        auto* file = static_cast<palCMemFile*>(memFiles_.ElementAt(k));
        if (strcasecmp(file->Path(), path) == 0) {
            return file;
        }
    }
    return nullptr;
}
