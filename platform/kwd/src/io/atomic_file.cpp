#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host_files.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

result WriteAll(int fd, const char* bytes, std::size_t length)
{
    result step = Host::WriteFaults::BeforeStep();
    if (IsFailed(step)) {
        return step;
    }
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ErrnoToResult(errno);
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return E_SUCCESS;
}

namespace {

// The rename is kept only once the folder that names the file is on disk too.
result SyncFolderOf(const std::string& hostPath)
{
    std::size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return ErrnoToResult(errno);
    }
    result r = ::fsync(fd) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    ::close(fd);
    return r;
}

}  // namespace

result ReplaceFileAtomically(const std::string& hostPath, const std::string& bytes)
{
    std::string temporary = hostPath + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return ErrnoToResult(errno);
    }
    result r = WriteAll(fd, bytes.data(), bytes.size());
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep();
    }
    if (!IsFailed(r) && ::fsync(fd) != 0) {
        r = ErrnoToResult(errno);
    }
    ::close(fd);
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep();
    }
    if (!IsFailed(r) && std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
        r = ErrnoToResult(errno);
    }
    if (!IsFailed(r)) {
        r = SyncFolderOf(hostPath);
    }
    if (IsFailed(r)) {
        ::unlink(temporary.c_str());
    }
    return r;
}

}  // namespace Kwd::Io
