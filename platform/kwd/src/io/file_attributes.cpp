#include "kwd/io/file_attributes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host_files.h"

namespace Kwd::Io {

namespace {

Base::DateTime FromTimespec(const timespec& t)
{
    Base::DateTime time;
    time.SetValue(Base::TimeSpan(t.tv_sec * 1000LL + t.tv_nsec / 1000000 + Base::DateTime::kUnixEpochTicks));
    return time;
}

}  // namespace

result FileAttributes::ReadFrom(int fd, const std::string& name, bool readOnlyRoot)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return ErrnoToResult(errno);
    }
    size_ = static_cast<long long>(info.st_size);
    created_ = FromTimespec(info.st_ctim);
    modified_ = FromTimespec(info.st_mtim);
    directory_ = S_ISDIR(info.st_mode);
    hidden_ = !name.empty() && name[0] == '.';
    // The descriptor's own entry names the very file it holds, whatever its path says now.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    readOnly_ = readOnlyRoot || ::access(self.c_str(), W_OK) != 0;
    return E_SUCCESS;
}

}  // namespace Kwd::Io
