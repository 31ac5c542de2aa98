#include "kwd/io/directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host_files.h"

namespace Kwd::Io {

namespace fs = std::filesystem;

result DirEnumerator::MoveNext()
{
    if (next_ >= static_cast<int>(entries_.size())) {
        next_ = static_cast<int>(entries_.size()) + 1;
        return Kwd::E_END_OF_FILE;
    }
    ++next_;
    return E_SUCCESS;
}

result DirEnumerator::Reset()
{
    next_ = 0;
    return E_SUCCESS;
}

const DirEntry* DirEnumerator::GetCurrentDirEntry() const
{
    if (next_ < 1 || next_ > static_cast<int>(entries_.size())) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(next_ - 1)];
}

result Directory::Construct(const Base::String& directoryPath)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(directoryPath, false, resolved);
    if (IsFailed(r)) {
        return r;
    }
    std::error_code error;
    if (!fs::is_directory(resolved.host, error)) {
        return Kwd::E_FILE_NOT_FOUND;
    }
    hostPath_ = resolved.host;
    readOnly_ = resolved.readOnly;
    return E_SUCCESS;
}

DirEnumerator* Directory::ReadN()
{
    if (hostPath_.empty()) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    auto* enumerator = new DirEnumerator();
    for (const char* dots : {".", ".."}) {
        DirEntry entry;
        entry.ReadFrom(hostPath_, readOnly_);
        entry.name_ = Base::String(dots);
        enumerator->entries_.push_back(entry);
    }
    std::error_code error;
    for (fs::directory_iterator it(hostPath_, error), end; !error && it != end; it.increment(error)) {
        DirEntry entry;
        if (!IsFailed(entry.ReadFrom(it->path().string(), readOnly_))) {
            entry.name_ = Base::String(it->path().filename().string().c_str());
            enumerator->entries_.push_back(entry);
        }
    }
    if (error) {
        delete enumerator;
        SetLastResult(ErrnoToResult(error.value()));
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return enumerator;
}

result Directory::Create(const Base::String& directoryPath, bool createParentDirectories)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(directoryPath, true, resolved);
    if (IsFailed(r)) {
        return r;
    }
    std::error_code error;
    if (fs::exists(resolved.host, error)) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    if (createParentDirectories) {
        fs::create_directories(resolved.host, error);
        return ErrnoToResult(error.value());
    }
    return ::mkdir(resolved.host.c_str(), 0755) == 0 ? E_SUCCESS : ErrnoToResult(errno);
}

result Directory::Remove(const Base::String& directoryPath, bool recursive)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(directoryPath, true, resolved);
    if (IsFailed(r)) {
        return r;
    }
    std::error_code error;
    if (!fs::is_directory(resolved.host, error)) {
        return Kwd::E_FILE_NOT_FOUND;
    }
    if (resolved.host == resolved.rootFolder) {
        return Kwd::E_ILLEGAL_ACCESS;  // a root itself stays
    }
    if (recursive) {
        fs::remove_all(resolved.host, error);
    } else {
        fs::remove(resolved.host, error);
    }
    return ErrnoToResult(error.value());
}

result Directory::Rename(const Base::String& oldPath, const Base::String& newPath)
{
    Host::ResolvedPath from;
    Host::ResolvedPath to;
    result r = ResolveMove(oldPath, newPath, from, to);
    if (IsFailed(r)) {
        return r;
    }
    if (from.host == from.rootFolder) {
        return Kwd::E_ILLEGAL_ACCESS;  // a root stays where it is
    }
    std::error_code error;
    if (fs::exists(to.host, error)) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    // Into another root's folder, what the directory holds counts against that root's quota.
    if (from.rootFolder != to.rootFolder) {
        r = CheckQuota(to, Host::Device::UsedBytes(from.host));
        if (IsFailed(r)) {
            return r;
        }
    }
    return std::rename(from.host.c_str(), to.host.c_str()) == 0 ? E_SUCCESS : ErrnoToResult(errno);
}

}  // namespace Kwd::Io
