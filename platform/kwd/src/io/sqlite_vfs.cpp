#include "sqlite_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "host_files.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

namespace {

// Our file: the host file system's file follows it in the same allocation.
struct SeamFile {
    sqlite3_file base;
    sqlite3_file* real;
    const Host::ResolvedPath* where;  // null: not under a quota
};

constexpr const char* kDescriptorFolders = "/proc/self/fd/";

sqlite3_vfs seamVfs;
sqlite3_vfs* hostVfs = nullptr;

// Announced databases by host path; entries stay, so the files may point into the map.
std::mutex databasesMutex;
std::map<std::string, Host::ResolvedPath> databases;

const Host::ResolvedPath* Announced(sqlite3_filename name, int flags)
{
    if (name == nullptr || !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL))) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(databasesMutex);
    auto it = databases.find(flags & SQLITE_OPEN_MAIN_DB ? name : sqlite3_filename_database(name));
    return it == databases.end() ? nullptr : &it->second;
}

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<SeamFile*>(file)->real; }

int StepFailure(int ioError)
{
    result r = Host::WriteFaults::BeforeStep();
    if (r == E_SUCCESS) {
        return SQLITE_OK;
    }
    return r == Kwd::E_STORAGE_FULL ? SQLITE_FULL : ioError;
}

// Every change of a database file is told, so that the kept counts of used bytes are forgotten.
int Changed(int outcome)
{
    Host::Device::FilesChanged();
    return outcome;
}

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
// The quota counts what a write adds past the file's end.
int CheckRoom(sqlite3_file* file, sqlite3_int64 end)
{
    const Host::ResolvedPath* where = reinterpret_cast<SeamFile*>(file)->where;
    sqlite3_int64 size = 0;
    if (where == nullptr || Real(file)->pMethods->xFileSize(Real(file), &size) != SQLITE_OK || end <= size) {
        return SQLITE_OK;
    }
    return IsFailed(CheckQuota(*where, end - size)) ? SQLITE_FULL : SQLITE_OK;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    int failed = StepFailure(SQLITE_IOERR_WRITE);
    if (failed == SQLITE_OK) {
        failed = CheckRoom(file, offset + amount);
    }
    return failed != SQLITE_OK ? failed : Changed(Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset));
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    int failed = StepFailure(SQLITE_IOERR_TRUNCATE);
    return failed != SQLITE_OK ? failed : Changed(Real(file)->pMethods->xTruncate(Real(file), size));
}
int Sync(sqlite3_file* file, int flags)
{
    int failed = StepFailure(SQLITE_IOERR_FSYNC);
    return failed != SQLITE_OK ? failed : Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }

// Version 1: no shared memory and no memory mapping, so every change is a write we see.
const sqlite3_io_methods kMethods = {
    1,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* seam = reinterpret_cast<SeamFile*>(file);
    seam->real = reinterpret_cast<sqlite3_file*>(seam + 1);
    seam->where = Announced(name, flags);
    seam->base.pMethods = nullptr;
    int rc = hostVfs->xOpen(hostVfs, name, seam->real, flags, outFlags);
    if (rc == SQLITE_OK) {
        seam->base.pMethods = &kMethods;
    }
    return rc;
}

// The host's file system would resolve a descriptor's folder to its path, links and all.
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (std::strncmp(name, kDescriptorFolders, std::strlen(kDescriptorFolders)) != 0) {
        return hostVfs->xFullPathname(hostVfs, name, size, out);
    }
    if (static_cast<int>(std::strlen(name)) >= size) {
        return SQLITE_CANTOPEN;
    }
    std::strcpy(out, name);
    return SQLITE_OK;
}

// A file named within a descriptor's folder: the folder's descriptor and the file's own name.
struct FolderEntry {
    int folder = -1;
    const char* name = nullptr;
};

bool InDescriptorFolder(const char* path, FolderEntry& entry)
{
    const size_t prefix = std::strlen(kDescriptorFolders);
    if (std::strncmp(path, kDescriptorFolders, prefix) != 0) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(path + prefix, &end, 10);
    if (end == path + prefix || errno != 0 || fd < 0 || fd > INT_MAX || *end != '/' ||
        std::strchr(end + 1, '/') != nullptr || end[1] == '\0') {
        return false;
    }
    entry.folder = static_cast<int>(fd);
    entry.name = end + 1;
    return true;
}

// SQLite asks whether the journal exists before every statement. Asked through the folder's
// descriptor, the kernel looks up one name rather than walking the descriptor's link in
// /proc first; the answer is the host file system's (an empty file does not exist).
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    FolderEntry entry;
    if (!InDescriptorFolder(name, entry)) {
        return hostVfs->xAccess(hostVfs, name, flags, out);
    }
    if (flags == SQLITE_ACCESS_EXISTS) {
        struct stat info {};
        *out = ::fstatat(entry.folder, entry.name, &info, 0) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0);
    } else {
        const int mode = flags == SQLITE_ACCESS_READ ? R_OK : R_OK | W_OK;
        *out = ::faccessat(entry.folder, entry.name, mode, 0) == 0;
    }
    return SQLITE_OK;
}

// The folder's entry goes; with syncDir the folder itself reaches the disk.
int DeleteInFolder(const FolderEntry& entry, int syncDir)
{
    if (::unlinkat(entry.folder, entry.name, 0) != 0) {
        return errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
    }
    if (!(syncDir & 1)) {
        return SQLITE_OK;
    }
    const int folder = ::openat(entry.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return SQLITE_OK;  // as the host's: a folder it cannot open is not synced
    }
    const int synced = ::fsync(folder);
    ::close(folder);
    return synced == 0 ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    int failed = StepFailure(SQLITE_IOERR_DELETE);
    if (failed != SQLITE_OK) {
        return failed;
    }
    FolderEntry entry;
    return Changed(InDescriptorFolder(name, entry) ? DeleteInFolder(entry, syncDir)
                                                   : hostVfs->xDelete(hostVfs, name, syncDir));
}

}  // namespace

void AnnounceDatabase(const std::string& name, const Host::ResolvedPath& where)
{
    std::lock_guard<std::mutex> lock(databasesMutex);
    databases[name] = where;
}

std::string DescriptorFolderName(int fd) { return kDescriptorFolders + std::to_string(fd); }

const char* FaultSeamVfsName()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        hostVfs = sqlite3_vfs_find(nullptr);
        seamVfs = *hostVfs;
        seamVfs.zName = "kwd-fault-seam";
        seamVfs.szOsFile = static_cast<int>(sizeof(SeamFile)) + hostVfs->szOsFile;
        seamVfs.xOpen = Open;
        seamVfs.xDelete = Delete;
        seamVfs.xAccess = Access;
        seamVfs.xFullPathname = FullPathname;
        seamVfs.pNext = nullptr;
        sqlite3_vfs_register(&seamVfs, 0);
    });
    return seamVfs.zName;
}

}  // namespace Kwd::Io
