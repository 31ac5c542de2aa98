// The engine's file and directory calls: their arguments checked and their failures armed by
// tests here, the work done by the back end in use (the host's file system by default).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/porting.h"
#include "common/porting_storage.h"
#include "porting/host_seams.h"
#include "seam_state.h"

namespace {

bool Fails(porting::FileCall call) { return porting::Seams().fileFailures[static_cast<int>(call)].Refuses(); }

FILE* Stream(BFileObject* file) { return reinterpret_cast<FILE*>(file); }

bool Valid(const char* path) { return path != nullptr && path[0] != '\0'; }

// Bytes for size x count, or -1 when they do not make a transfer.
long TransferBytes(int size, int count)
{
    if (size <= 0 || count <= 0) {
        return -1;
    }
    long long bytes = static_cast<long long>(size) * count;
    return bytes > 0x7fffffff ? -1 : static_cast<long>(bytes);
}

// The host's file system, paths as the engine gives them.
BFileObject* HostOpen(const char* path, const char* mode)
{
    return reinterpret_cast<BFileObject*>(std::fopen(path, mode));
}

int HostClose(BFileObject* file) { return std::fclose(Stream(file)) == 0 ? 0 : -1; }

int HostRead(void* buffer, long bytes, BFileObject* file)
{
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(bytes), Stream(file)));
}

int HostWrite(const void* data, long bytes, BFileObject* file)
{
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(bytes), Stream(file)));
}

int HostSeek(BFileObject* file, int64_t offset, int origin)
{
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return ::fseeko(Stream(file), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int64_t HostTell(BFileObject* file)
{
    const off_t position = ::ftello(Stream(file));
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int HostSync(BFileObject* file)
{
    return std::fflush(Stream(file)) == 0 && ::fsync(::fileno(Stream(file))) == 0 ? 0 : -1;
}

int HostSyncFolderOf(const char* path)
{
    const std::string name(path);
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int synced = ::fsync(fd);
    ::close(fd);
    return synced == 0 ? 0 : -1;
}

int HostInfo(const char* path, int* size, int* time, int* attributes)
{
    struct stat st {};
    bool ok = ::stat(path, &st) == 0;
    int attributeBits = 0;
    if (ok) {
        attributeBits |= access(path, W_OK) != 0 ? 1 : 0;
        attributeBits |= S_ISDIR(st.st_mode) ? 2 : 0;
    }
    *size = ok ? static_cast<int>(st.st_size > 0x7fffffff ? 0x7fffffff : st.st_size) : 0;
    *time = ok ? static_cast<int>(st.st_mtime) : 0;
    *attributes = attributeBits;
    return ok ? 1 : 0;
}

int HostSetFileTime(const char* path, int accessTime, int modificationTime)
{
    struct timeval times[2] = {{accessTime, 0}, {modificationTime, 0}};
    return ::utimes(path, times) == 0 ? 1 : 0;
}

int HostRemove(const char* path) { return std::remove(path) == 0 ? 0 : -1; }

int HostRename(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : -1; }

int HostExists(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 ? 1 : 0;
}

int HostMakeDirectory(const char* path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

int HostDeleteDirectory(const char* path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? 0 : 1;
}

int HostKeepAccessOf(const char* path, const char* model)
{
    struct stat st {};
    if (::stat(model, &st) != 0) {
        return errno == ENOENT ? 0 : -1;
    }
    return ::chmod(path, st.st_mode & 0777) == 0 ? 0 : -1;
}

int HostSameFile(const char* a, const char* b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
                   first.st_ino == second.st_ino
               ? 1
               : 0;
}

constexpr porting::FileBackEnd kHostFiles = {
    HostOpen,         HostClose,    HostRead,         HostWrite,         HostSeek,
    HostTell,         HostSync,     HostSyncFolderOf, HostInfo,          HostSetFileTime,
    HostRemove,       HostRename,   HostExists,       HostMakeDirectory, HostDeleteDirectory,
    HostKeepAccessOf, HostSameFile,
};

const porting::FileBackEnd& Files()
{
    const porting::FileBackEnd* files = porting::Seams().files;
    return files != nullptr ? *files : kHostFiles;
}

}  // namespace

namespace porting {

void FailFileCall(FileCall call, long n, bool sticky) { Seams().fileFailures[static_cast<int>(call)].Arm(n, sticky); }

bool FileCallFailurePending(FileCall call) { return Seams().fileFailures[static_cast<int>(call)].Pending(); }

long OpenFiles() { return Seams().openFiles; }

void UseFileBackEnd(const FileBackEnd* files) { Seams().files = files; }

const FileBackEnd* FileBackEndInUse() { return &Files(); }

}  // namespace porting

extern "C" {

BFileObject* BFopen(const char* path, const char* mode)
{
    if (!Valid(path) || mode == nullptr || Fails(porting::FileCall::Open)) {
        return nullptr;
    }
    BFileObject* file = Files().open(path, mode);
    porting::Seams().openFiles += file != nullptr ? 1 : 0;
    return file;
}

int BFclose(BFileObject* file)
{
    if (file == nullptr) {
        return -1;
    }
    --porting::Seams().openFiles;
    return Files().close(file);
}

int BFread(void* buffer, int size, int count, BFileObject* file)
{
    long bytes = TransferBytes(size, count);
    if (file == nullptr || buffer == nullptr || bytes < 0 || Fails(porting::FileCall::Read)) {
        return 0;
    }
    return Files().read(buffer, bytes, file);
}

int BFwrite(const void* data, int size, int count, BFileObject* file)
{
    long bytes = TransferBytes(size, count);
    if (file == nullptr || data == nullptr || bytes < 0 || Fails(porting::FileCall::Write)) {
        return 0;
    }
    return Files().write(data, bytes, file);
}

int BFseekEx(BFileObject* file, int64_t offset, int origin)
{
    if (file == nullptr || Fails(porting::FileCall::Seek)) {
        return -1;
    }
    return Files().seek(file, offset, origin);
}

int64_t BFtellEx(BFileObject* file)
{
    return file != nullptr && !Fails(porting::FileCall::Tell) ? Files().tell(file) : -1;
}

int BFseek(BFileObject* file, int offset, int origin) { return BFseekEx(file, offset, origin); }

int BFtell(BFileObject* file)
{
    const int64_t position = BFtellEx(file);
    return position >= 0 && position <= INT32_MAX ? static_cast<int>(position) : -1;
}

int BFsync(BFileObject* file)
{
    if (file == nullptr || Fails(porting::FileCall::Sync)) {
        return -1;
    }
    return Files().sync(file);
}

int BSyncFolderOf(const char* path)
{
    if (!Valid(path) || Fails(porting::FileCall::Sync)) {
        return -1;
    }
    return Files().syncFolderOf(path);
}

int BKeepAccessOf(const char* path, const char* model)
{
    if (!Valid(path) || !Valid(model)) {
        return -1;
    }
    return Files().keepAccessOf != nullptr ? Files().keepAccessOf(path, model) : 0;
}

int BSameFile(const char* a, const char* b)
{
    if (!Valid(a) || !Valid(b)) {
        return 0;
    }
    if (std::strcmp(a, b) == 0) {
        return 1;
    }
    return Files().sameFile != nullptr ? Files().sameFile(a, b) : 0;
}

int BUseZeroFileID() { return 0; }

int BGetFileInfoEx(const char* path, int* size, int* time, int* attributes)
{
    int sizeRead = 0;
    int timeRead = 0;
    int attributesRead = 0;
    const int ok = Valid(path) ? Files().info(path, &sizeRead, &timeRead, &attributesRead) : 0;
    if (size != nullptr) {
        *size = ok != 0 ? sizeRead : 0;
    }
    if (time != nullptr) {
        *time = ok != 0 ? timeRead : 0;
    }
    if (attributes != nullptr) {
        *attributes = ok != 0 ? attributesRead : 0;
    }
    return ok != 0 ? 1 : 0;
}

int BGetFileInfo(const char* path, int* size, int* time) { return BGetFileInfoEx(path, size, time, nullptr); }

int BSetFileTime(const char* path, int accessTime, int modificationTime)
{
    return Valid(path) ? Files().setFileTime(path, accessTime, modificationTime) : 0;
}

int BRemove(const char* path) { return Valid(path) ? Files().remove(path) : -1; }

int BRename(const char* from, const char* to)
{
    return Valid(from) && Valid(to) && !Fails(porting::FileCall::Rename) ? Files().rename(from, to) : -1;
}

int BFileExist(const char* path) { return Valid(path) ? Files().exists(path) : 0; }

int BMakeDirectory(const char* path) { return Valid(path) ? Files().makeDirectory(path) : 0; }

int BFgetc(BFileObject* file)
{
    unsigned char byte = 0;
    return BFread(&byte, 1, 1, file) == 1 ? byte : -1;
}

int BFputc(int character, BFileObject* file)
{
    const auto byte = static_cast<unsigned char>(character);
    return BFwrite(&byte, 1, 1, file);
}

int Bungetc(int, BFileObject*) { return 0; }

int BDeleteDirectory(const char* path) { return Valid(path) ? Files().deleteDirectory(path) : 0; }

}  // extern "C"
