#include "kwd/io/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host_files.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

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
    Fd fd;
    result r = Host::Device::Resolve(directoryPath, false, resolved);
    if (!IsFailed(r)) {
        r = OpenBeneath(resolved, O_PATH | O_DIRECTORY, 0, fd);
    }
    if (IsFailed(r)) {
        return r == Kwd::E_ILLEGAL_ACCESS || r == Kwd::E_INVALID_ARG ? r : Kwd::E_FILE_NOT_FOUND;
    }
    path_ = directoryPath;
    return E_SUCCESS;
}

DirEnumerator* Directory::ReadN()
{
    Host::ResolvedPath resolved;
    Fd fd;
    result r = path_.IsEmpty() ? Kwd::E_INVALID_STATE : Host::Device::Resolve(path_, false, resolved);
    if (!IsFailed(r)) {
        r = OpenBeneath(resolved, O_RDONLY | O_DIRECTORY, 0, fd);
    }
    DIR* listing = IsFailed(r) ? nullptr : ::fdopendir(fd.Get());
    if (listing == nullptr) {
        SetLastResult(IsFailed(r) ? r : ErrnoToResult(errno));
        return nullptr;
    }
    fd.Release();
    auto enumerator = std::make_unique<DirEnumerator>();
    for (const char* dots : {".", ".."}) {
        DirEntry entry;
        ReadAttributes(resolved, entry);
        entry.name_ = Base::String(dots);
        enumerator->entries_.push_back(entry);
    }
    errno = 0;
    while (dirent* found = ::readdir(listing)) {
        std::string name = found->d_name;
        DirEntry entry;
        // An entry that leads out of the root (or nowhere) is left out, as a dangling link is.
        if (name != "." && name != ".." && !IsFailed(ReadAttributes(Child(resolved, name), entry))) {
            entry.name_ = Base::String(name.c_str());
            enumerator->entries_.push_back(entry);
        }
        errno = 0;
    }
    r = ErrnoToResult(errno);
    ::closedir(listing);
    SetLastResult(r);
    return IsFailed(r) ? nullptr : enumerator.release();
}

result Directory::Create(const Base::String& directoryPath, bool createParentDirectories)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(directoryPath, true, resolved);
    if (IsFailed(r)) {
        return r;
    }
    Fd existing;
    r = OpenBeneath(resolved, O_PATH, 0, existing);
    if (!IsFailed(r) || r == Kwd::E_ILLEGAL_ACCESS) {
        return IsFailed(r) ? r : Kwd::E_FILE_ALREADY_EXIST;
    }
    if (createParentDirectories) {
        return MakeFoldersBeneath(resolved);
    }
    Fd folder;
    std::string name;
    r = OpenTargetBeneath(resolved, folder, name);
    if (!IsFailed(r) && ::mkdirat(folder.Get(), name.c_str(), 0755) != 0) {
        r = ErrnoToResult(errno);
    }
    return r;
}

namespace {

result RemoveTree(const Base::String& directoryPath, bool recursive)
{
    Host::ResolvedPath resolved;
    Fd folder;
    std::string name;
    result r = Host::Device::Resolve(directoryPath, true, resolved);
    if (!IsFailed(r)) {
        r = OpenParentBeneath(resolved, folder, name);  // a root itself stays
    }
    Fd directory;
    if (!IsFailed(r)) {
        r = OpenBeneath(resolved, O_PATH | O_DIRECTORY, 0, directory);
    }
    if (IsFailed(r)) {
        return r == Kwd::E_ILLEGAL_ACCESS ? r : Kwd::E_FILE_NOT_FOUND;
    }
    struct stat info {};
    if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        // A link to a directory goes, not what it names.
        return ::unlinkat(folder.Get(), name.c_str(), 0) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    }
    if (!recursive) {
        return ::unlinkat(folder.Get(), name.c_str(), AT_REMOVEDIR) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    }
    // Links inside go as links: nothing they name is touched.
    return VisitTree(folder.Get(), name, [](int parent, const std::string& entry, const struct stat& status) {
        int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
        return ::unlinkat(parent, entry.c_str(), flags) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    });
}

}  // namespace

result Directory::Remove(const Base::String& directoryPath, bool recursive)
{
    result r = RemoveTree(directoryPath, recursive);
    Host::Device::FilesChanged();
    return r;
}

result Directory::Flush(const Base::String& directoryPath)
{
    Host::ResolvedPath resolved;
    Fd fd;
    result r = Host::Device::Resolve(directoryPath, false, resolved);
    if (!IsFailed(r)) {
        r = OpenBeneath(resolved, O_RDONLY | O_DIRECTORY, 0, fd);
    }
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kFolderFlush);
    }
    if (!IsFailed(r) && ::fsync(fd.Get()) != 0) {
        r = ErrnoToResult(errno);
    }
    return r;
}

result Directory::Rename(const Base::String& oldPath, const Base::String& newPath)
{
    MoveEnds move;
    result r = ResolveMove(oldPath, newPath, move);  // a root stays where it is
    if (IsFailed(r)) {
        return r;
    }
    if (move.TargetExists()) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    // Into another root's folder, what the directory holds counts against that root's quota.
    if (move.from.rootFolder != move.to.rootFolder) {
        long long bytes = 0;
        r = VisitTree(move.fromFolder.Get(), move.fromName,
                      [&bytes](int, const std::string&, const struct stat& status) {
                          bytes += S_ISREG(status.st_mode) ? static_cast<long long>(status.st_size) : 0;
                          return E_SUCCESS;
                      });
        r = IsFailed(r) ? r : CheckQuota(move.to, bytes);
        if (IsFailed(r)) {
            return r;
        }
    }
    return move.Rename();
}

}  // namespace Kwd::Io
