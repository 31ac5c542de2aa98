#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Kwd::Io {

result ErrnoToResult(int error)
{
    switch (error) {
        case 0: return E_SUCCESS;
        case ENOENT:
        case ENOTDIR: return Kwd::E_FILE_NOT_FOUND;
        case EEXIST:
        case ENOTEMPTY: return Kwd::E_FILE_ALREADY_EXIST;
        case EACCES:
        case EBADF:
        case EPERM:
        case EROFS: return Kwd::E_ILLEGAL_ACCESS;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Kwd::E_STORAGE_FULL;
        case EISDIR:
        case EINVAL:
        case ELOOP:
        case ENAMETOOLONG: return Kwd::E_INVALID_ARG;
        default: return Kwd::E_SYSTEM;
    }
}

result ResolveMove(const Base::String& oldPath, const Base::String& newPath, MoveEnds& move)
{
    result r = Host::Device::Resolve(oldPath, true, move.from);
    if (!IsFailed(r)) {
        r = Host::Device::Resolve(newPath, true, move.to);
    }
    if (!IsFailed(r)) {
        r = OpenParentBeneath(move.from, move.fromFolder, move.fromName);
    }
    if (!IsFailed(r)) {
        r = OpenParentBeneath(move.to, move.toFolder, move.toName);
    }
    if (!IsFailed(r) && move.from.rootFolder == move.to.rootFolder) {
        move.before = Host::Device::ReadUsedBytes(move.from.rootFolder, false);
    }
    return r;
}

bool MoveEnds::TargetExists() const
{
    struct stat info {};
    return ::fstatat(toFolder.Get(), toName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool MoveEnds::StatSource(struct stat& info) const
{
    return ::fstatat(fromFolder.Get(), fromName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

result MoveEnds::Rename() const
{
    // Within one root's folder nothing is freed or taken (the target never exists: a move
    // onto a name refuses it first, and one made since `before` moves the change count too).
    const bool withinRoot = from.rootFolder == to.rootFolder;
    result r = ::renameat(fromFolder.Get(), fromName.c_str(), toFolder.Get(), toName.c_str()) == 0
                   ? E_SUCCESS
                   : ErrnoToResult(errno);
    CountChange(from.rootFolder, before, withinRoot && !IsFailed(r) ? std::optional<long long>(0) : std::nullopt);
    return r;
}

result ReadFileBeneath(const Host::ResolvedPath& path, std::string& bytes)
{
    Fd fd;
    result r = OpenBeneath(path, O_RDONLY, 0, fd);
    char chunk[16384];
    for (ssize_t n = 0; !IsFailed(r) && (n = ::read(fd.Get(), chunk, sizeof chunk)) != 0;) {
        if (n > 0) {
            bytes.append(chunk, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            r = ErrnoToResult(errno);
        }
    }
    return r;
}

result ReadAttributes(const Host::ResolvedPath& path, FileAttributes& attributes)
{
    Fd fd;
    result r = OpenBeneath(path, O_PATH, 0, fd);
    std::string name = path.host.substr(path.host.find_last_of('/') + 1);
    return IsFailed(r) ? r : attributes.ReadFrom(fd.Get(), name, path.readOnly);
}

result CheckQuota(const Host::ResolvedPath& path, long long growth, Host::Device::UsedBytesReading* reading)
{
    long long quota = Host::Device::Quota(path.root);
    if (quota < 0) {
        return E_SUCCESS;
    }
    // Only growth needs the count; a reading without it still lets the caller keep one.
    Host::Device::UsedBytesReading used = Host::Device::ReadUsedBytes(path.rootFolder, growth > 0);
    if (reading != nullptr) {
        *reading = used;
    }
    return growth > 0 && used.bytes + growth > quota ? Kwd::E_STORAGE_FULL : E_SUCCESS;
}

std::uint64_t CountChange(const std::string& rootFolder, const Host::Device::UsedBytesReading& before,
                          std::optional<long long> growth)
{
    if (!growth) {
        Host::Device::FilesChanged();
        return 0;
    }
    return Host::Device::KeepUsedBytes(rootFolder, before, *growth);
}

std::optional<long long> CountedBytes(const struct stat& info)
{
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
        return std::nullopt;
    }
    return static_cast<long long>(info.st_size);
}

}  // namespace Kwd::Io
