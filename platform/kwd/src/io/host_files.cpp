#include "host_files.h"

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
        case ENAMETOOLONG: return Kwd::E_INVALID_ARG;
        default: return Kwd::E_SYSTEM;
    }
}

result ResolveMove(const Base::String& oldPath, const Base::String& newPath, Host::ResolvedPath& from,
                   Host::ResolvedPath& to)
{
    result r = Host::Device::Resolve(oldPath, true, from);
    return IsFailed(r) ? r : Host::Device::Resolve(newPath, true, to);
}

result CheckQuota(const Host::ResolvedPath& path, long long growth)
{
    if (growth <= 0) {
        return E_SUCCESS;
    }
    long long quota = Host::Device::Quota(path.root);
    if (quota >= 0 && Host::Device::UsedBytes(path.rootFolder) + growth > quota) {
        return Kwd::E_STORAGE_FULL;
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Io
