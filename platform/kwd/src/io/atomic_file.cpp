#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "beneath.h"
#include "host_files.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

result WriteAll(int fd, const char* bytes, std::size_t length, long long* offset)
{
    result step = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kWrite);
    if (IsFailed(step)) {
        return step;
    }
    while (length > 0) {
        ssize_t n =
            offset != nullptr ? ::pwrite(fd, bytes, length, static_cast<off_t>(*offset)) : ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ErrnoToResult(errno);
        }
        if (offset != nullptr) {
            *offset += n;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return E_SUCCESS;
}

namespace {

// A new file of its own beside `name`: two saves of one file side by side must not write
// into one temporary.
int CreateTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = name + ".new-";
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[random() % (sizeof kLetters - 1)];
        }
        int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The rename is kept only once the folder that names the file is on disk too.
result SyncFolder(int folder)
{
    // A path-only descriptor cannot be synced; the folder itself, opened through it, can.
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return ErrnoToResult(errno);
    }
    result r = ::fsync(fd) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    ::close(fd);
    return r;
}

result ReplaceFileIn(int folder, const std::string& name, const std::string& bytes, mode_t mode)
{
    std::string temporary;
    int fd = CreateTemporary(folder, name, mode, temporary);
    if (fd < 0) {
        return ErrnoToResult(errno);
    }
    result r = WriteAll(fd, bytes.data(), bytes.size());
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kFlush);
    }
    if (!IsFailed(r) && ::fsync(fd) != 0) {
        r = ErrnoToResult(errno);
    }
    ::close(fd);
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kRename);
    }
    if (!IsFailed(r) && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        r = ErrnoToResult(errno);
    }
    if (!IsFailed(r)) {
        r = SyncFolder(folder);
    }
    if (IsFailed(r)) {
        ::unlinkat(folder, temporary.c_str(), 0);
    }
    Host::Device::FilesChanged();
    return r;
}

}  // namespace

result ReplaceFileAtomically(const std::string& hostPath, const std::string& bytes, mode_t mode)
{
    std::size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    Fd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        return ErrnoToResult(errno);
    }
    return ReplaceFileIn(fd.Get(), hostPath.substr(slash + 1), bytes, mode);
}

result ReplaceFileBeneath(const Host::ResolvedPath& path, const std::string& bytes)
{
    Fd folder;
    std::string name;
    result r = OpenTargetBeneath(path, folder, name);
    return IsFailed(r) ? r : ReplaceFileIn(folder.Get(), name, bytes, 0644);
}

}  // namespace Kwd::Io
