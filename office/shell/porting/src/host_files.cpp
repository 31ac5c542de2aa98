// Files and directories on the host's file system, paths as the engine gives them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/porting.h"
#include "common/porting_storage.h"
#include "common/refusal_countdown.h"
#include "porting/host_seams.h"

namespace {

common::RefusalCountdown g_failures[static_cast<int>(porting::FileCall::Rename) + 1];
long g_openFiles = 0;

bool Fails(porting::FileCall call) { return g_failures[static_cast<int>(call)].Refuses(); }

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

}  // namespace

namespace porting {

void FailFileCall(FileCall call, long n, bool sticky) { g_failures[static_cast<int>(call)].Arm(n, sticky); }

bool FileCallFailurePending(FileCall call) { return g_failures[static_cast<int>(call)].Pending(); }

long OpenFiles() { return g_openFiles; }

}  // namespace porting

extern "C" {

BFileObject* BFopen(const char* path, const char* mode)
{
    if (!Valid(path) || mode == nullptr || Fails(porting::FileCall::Open)) {
        return nullptr;
    }
    FILE* stream = std::fopen(path, mode);
    g_openFiles += stream != nullptr ? 1 : 0;
    return reinterpret_cast<BFileObject*>(stream);
}

int BFclose(BFileObject* file)
{
    if (file == nullptr) {
        return -1;
    }
    --g_openFiles;
    return std::fclose(Stream(file)) == 0 ? 0 : -1;
}

int BFread(void* buffer, int size, int count, BFileObject* file)
{
    long bytes = TransferBytes(size, count);
    if (file == nullptr || buffer == nullptr || bytes < 0 || Fails(porting::FileCall::Read)) {
        return 0;
    }
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(bytes), Stream(file)));
}

int BFwrite(const void* data, int size, int count, BFileObject* file)
{
    long bytes = TransferBytes(size, count);
    if (file == nullptr || data == nullptr || bytes < 0 || Fails(porting::FileCall::Write)) {
        return 0;
    }
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(bytes), Stream(file)));
}

int BFseek(BFileObject* file, int offset, int origin)
{
    if (file == nullptr || Fails(porting::FileCall::Seek)) {
        return -1;
    }
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return std::fseek(Stream(file), offset, whence) == 0 ? 0 : -1;
}

int BFtell(BFileObject* file)
{
    if (file == nullptr) {
        return -1;
    }
    long position = std::ftell(Stream(file));
    return position < 0 || position > 0x7fffffff ? -1 : static_cast<int>(position);
}

int BFsync(BFileObject* file)
{
    if (file == nullptr || Fails(porting::FileCall::Sync)) {
        return -1;
    }
    return std::fflush(Stream(file)) == 0 && ::fsync(::fileno(Stream(file))) == 0 ? 0 : -1;
}

int BSyncFolderOf(const char* path)
{
    if (!Valid(path) || Fails(porting::FileCall::Sync)) {
        return -1;
    }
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

int BUseZeroFileID() { return 0; }

int BGetFileInfoEx(const char* path, int* size, int* time, int* attributes)
{
    struct stat st {};
    bool ok = Valid(path) && ::stat(path, &st) == 0;
    int attributeBits = 0;
    if (ok) {
        attributeBits |= access(path, W_OK) != 0 ? 1 : 0;
        attributeBits |= S_ISDIR(st.st_mode) ? 2 : 0;
    }
    if (size != nullptr) {
        *size = ok ? static_cast<int>(st.st_size > 0x7fffffff ? 0x7fffffff : st.st_size) : 0;
    }
    if (time != nullptr) {
        *time = ok ? static_cast<int>(st.st_mtime) : 0;
    }
    if (attributes != nullptr) {
        *attributes = attributeBits;
    }
    return ok ? 1 : 0;
}

int BGetFileInfo(const char* path, int* size, int* time) { return BGetFileInfoEx(path, size, time, nullptr); }

int BSetFileTime(const char* path, int accessTime, int modificationTime)
{
    if (!Valid(path)) {
        return 0;
    }
    struct timeval times[2] = {{accessTime, 0}, {modificationTime, 0}};
    return ::utimes(path, times) == 0 ? 1 : 0;
}

int BRemove(const char* path) { return Valid(path) && std::remove(path) == 0 ? 0 : -1; }

int BRename(const char* from, const char* to)
{
    return Valid(from) && Valid(to) && !Fails(porting::FileCall::Rename) && std::rename(from, to) == 0 ? 0 : -1;
}

int BFileExist(const char* path)
{
    struct stat st {};
    return Valid(path) && ::stat(path, &st) == 0 ? 1 : 0;
}

int BMakeDirectory(const char* path)
{
    if (!Valid(path)) {
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

int BDeleteDirectory(const char* path)
{
    if (!Valid(path)) {
        return 0;
    }
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? 0 : 1;
}

}  // extern "C"
