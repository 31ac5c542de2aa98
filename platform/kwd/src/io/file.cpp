#include "kwd/io/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "atomic_file.h"
#include "beneath.h"
#include "host_files.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"

namespace Kwd::Io {

namespace {

struct Mode {
    const char* text;
    int flags;
    bool writes;
};

// clang-format off
constexpr Mode kModes[] = {
    {"r",  O_RDONLY,                      false},
    {"r+", O_RDWR,                        true},
    {"w",  O_WRONLY | O_CREAT | O_TRUNC,  true},
    {"w+", O_RDWR | O_CREAT | O_TRUNC,    true},
    {"a",  O_WRONLY | O_CREAT | O_APPEND, true},
    {"a+", O_RDWR | O_CREAT | O_APPEND,   true},
};
// clang-format on

const Mode* FindMode(const Base::String& text)
{
    // "b" is accepted and means nothing: files are bytes.
    std::string mode = text.ToUtf8();
    mode.erase(std::remove(mode.begin(), mode.end(), 'b'), mode.end());
    for (const Mode& m : kModes) {
        if (mode == m.text) {
            return &m;
        }
    }
    return nullptr;
}

// What opening with O_TRUNC does, after the file was measured (`info`, null when it could not
// be): only a plain file is emptied, as the kernel leaves the others.
result EmptyOnOpen(const Fd& fd, const struct stat* info, result opened)
{
    if (IsFailed(opened) || (info != nullptr && (!S_ISREG(info->st_mode) || info->st_size == 0))) {
        return opened;
    }
    return ::ftruncate(fd.Get(), 0) == 0 ? E_SUCCESS : ErrnoToResult(errno);
}

// Whether the root counts the open file `info` describes once, at the name it was opened at: a
// file moved away since (out of the root, or within it) is not taken on trust.
bool CountedOnceAt(const struct stat& info, const std::string& hostPath)
{
    struct stat named {};
    return CountedBytes(info) && ::fstatat(AT_FDCWD, hostPath.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

bool CountsOnce(int fd, const std::string& hostPath)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && CountedOnceAt(info, hostPath);
}

long long FileSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

}  // namespace

File::File() = default;

File::~File()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

result File::Construct(const Base::String& filePath, const Base::String& openMode, bool createParentDirectories)
{
    return Construct(filePath, openMode, false, createParentDirectories);
}

result File::Construct(const Base::String& filePath, const Base::String& openMode, bool secure,
                       bool createParentDirectories)
{
    if (fd_ >= 0) {
        return Kwd::E_INVALID_STATE;
    }
    if (secure) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    const Mode* mode = FindMode(openMode);
    if (mode == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(filePath, mode->writes, resolved);
    if (IsFailed(r)) {
        return r;
    }
    // Only a file being written needs its folders; reading changes nothing, read-only roots included.
    Fd fd;
    const bool truncates = (mode->flags & O_TRUNC) != 0;
    const Host::Device::UsedBytesReading before =
        truncates ? Host::Device::ReadUsedBytes(resolved.rootFolder, false) : Host::Device::UsedBytesReading{};
    // The file is measured before it is emptied, so that the root's kept count can lose its bytes.
    r = OpenBeneath(resolved, mode->flags & ~O_TRUNC, 0644, fd, createParentDirectories && mode->writes);
    struct stat info {};
    const bool measured = !IsFailed(r) && ::fstat(fd.Get(), &info) == 0;
    if (measured && S_ISDIR(info.st_mode)) {
        return Kwd::E_INVALID_ARG;
    }
    if (truncates) {
        r = EmptyOnOpen(fd, measured ? &info : nullptr, r);
        const std::optional<long long> bytes = measured ? CountedBytes(info) : std::nullopt;
        CountChange(resolved.rootFolder, before, IsFailed(r) || !bytes ? std::nullopt : std::optional(-*bytes));
    }
    if (IsFailed(r)) {
        return r;
    }
    fd_ = fd.Release();
    path_ = filePath;
    hostPath_ = resolved.host;
    rootFolder_ = resolved.rootFolder;
    root_ = static_cast<int>(resolved.root);
    append_ = (mode->flags & O_APPEND) != 0;
    return E_SUCCESS;
}

result File::CheckOpen() const { return fd_ >= 0 ? E_SUCCESS : Kwd::E_INVALID_STATE; }

int File::Read(void* buffer, int length)
{
    if (IsFailed(CheckOpen()) || buffer == nullptr || length < 0) {
        SetLastResult(fd_ < 0 ? Kwd::E_INVALID_STATE : Kwd::E_INVALID_ARG);
        return 0;
    }
    result fault = Host::ReadFaults::BeforeRead();
    if (IsFailed(fault)) {
        SetLastResult(fault);
        return 0;
    }
    const long long at = Position();
    ssize_t n;
    do {
        n = ::pread(fd_, buffer, static_cast<std::size_t>(length), static_cast<off_t>(at));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetLastResult(ErrnoToResult(errno));
        return 0;
    }
    position_ = at + n;
    SetLastResult(n == 0 && length > 0 ? Kwd::E_END_OF_FILE : E_SUCCESS);
    return static_cast<int>(n);
}

result File::Read(Base::ByteBuffer& buffer)
{
    int n = Read(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining());
    if (n > 0) {
        buffer.SetPosition(buffer.GetPosition() + n);
        return E_SUCCESS;
    }
    return GetLastResult() == E_SUCCESS ? Kwd::E_END_OF_FILE : GetLastResult();
}

result File::Read(Base::String& line)
{
    std::string bytes;
    char c = 0;
    while (Read(&c, 1) == 1) {
        bytes.push_back(c);
        if (c == '\n') {
            break;
        }
    }
    if (GetLastResult() != E_SUCCESS && GetLastResult() != Kwd::E_END_OF_FILE) {
        return GetLastResult();
    }
    if (bytes.empty()) {
        return Kwd::E_END_OF_FILE;
    }
    line = Base::String(bytes.c_str());
    return E_SUCCESS;
}

long long File::Position() const
{
    if (position_ < 0) {
        position_ = ::lseek(fd_, 0, SEEK_CUR);
    }
    return position_;
}

long long File::SizeAt(std::uint64_t changes) const
{
    return sizeChanges_ != 0 && changes == sizeChanges_ ? size_ : FileSize(fd_);
}

result File::WriteAtPosition(const char* bytes, int length)
{
    // An append goes to the end whatever the position (the end another process may have moved):
    // only the descriptor's own write knows it.
    if (append_) {
        result r = WriteAll(fd_, bytes, static_cast<std::size_t>(length));
        if (!IsFailed(r)) {
            position_ = -1;
        }
        return r;
    }
    return WriteAll(fd_, bytes, static_cast<std::size_t>(length), &position_);
}

result File::Write(const void* buffer, int length)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    if (buffer == nullptr || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    const char* bytes = static_cast<const char*>(buffer);
    // The growth is measured only under a quota: most roots have none, and a log writes
    // many short lines.
    if (Host::Device::Quota(static_cast<Host::Root>(root_)) < 0) {
        r = WriteAtPosition(bytes, length);
        Host::Device::FilesChanged();
        sizeChanges_ = 0;
        return r;
    }
    // A seek may go where no write can: the end past the largest offset is refused, as the
    // kernel refuses it, before it is counted.
    long long end = 0;
    if (!append_ && __builtin_add_overflow(position_, static_cast<long long>(length), &end)) {
        return Kwd::E_STORAGE_FULL;
    }
    const Host::Device::UsedBytesReading before = Host::Device::ReadUsedBytes(rootFolder_, false);
    const long long size = append_ ? 0 : SizeAt(before.changes);
    const long long growth = append_ ? length : std::max(0LL, end - size);
    Host::ResolvedPath where{hostPath_, rootFolder_, static_cast<Host::Root>(root_), false, {}, {}};
    Host::Device::UsedBytesReading used;
    r = CheckQuota(where, growth, &used);
    if (IsFailed(r)) {
        return r;
    }
    // A file the root counts at no name (removed or moved away while open) or at two grows its
    // count by other than its growth: that count is forgotten. No change since this object's last
    // write means the file's names are still those it had then.
    const bool countedOnce = (sizeChanges_ != 0 && sizeChanges_ == before.changes) || CountsOnce(fd_, hostPath_);
    r = WriteAtPosition(bytes, length);
    if (IsFailed(r)) {
        Host::Device::FilesChanged();  // a part may be written
        sizeChanges_ = 0;
        return r;
    }
    const std::uint64_t after = CountChange(rootFolder_, used, countedOnce ? std::optional(growth) : std::nullopt);
    // The size is known on only when this write was the one change since it was read.
    const bool alone = !append_ && after != 0 && after == before.changes + 1;
    size_ = alone ? std::max(size, position_) : 0;
    sizeChanges_ = alone ? after : 0;
    return r;
}

result File::Write(Base::ByteBuffer& buffer)
{
    result r = Write(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining());
    if (!IsFailed(r)) {
        buffer.SetPosition(buffer.GetLimit());
    }
    return r;
}

result File::Write(const Base::String& text)
{
    std::string utf8 = text.ToUtf8();
    return Write(utf8.data(), static_cast<int>(utf8.size()));
}

result File::Seek(FileSeekPosition position, long long offset)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    if (position < FILESEEKPOSITION_BEGIN || position > FILESEEKPOSITION_END) {
        return Kwd::E_INVALID_ARG;
    }
    const long long base = position == FILESEEKPOSITION_BEGIN     ? 0
                           : position == FILESEEKPOSITION_CURRENT ? Position()
                                                                  : FileSize(fd_);
    long long target = 0;
    if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0) {
        return Kwd::E_INVALID_ARG;
    }
    position_ = target;
    return E_SUCCESS;
}

long long File::Tell() const { return fd_ < 0 ? -1 : Position(); }

result File::Truncate(long long length)
{
    result r = CheckOpen();
    if (IsFailed(r)) {
        return r;
    }
    if (length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    struct stat info {};
    const bool measured = ::fstat(fd_, &info) == 0;
    const long long growth = length - (measured ? static_cast<long long>(info.st_size) : 0);
    Host::ResolvedPath where{hostPath_, rootFolder_, static_cast<Host::Root>(root_), false, {}, {}};
    Host::Device::UsedBytesReading before;
    r = CheckQuota(where, growth, &before);
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kTruncate);
    }
    if (!IsFailed(r) && ::ftruncate(fd_, length) != 0) {
        r = ErrnoToResult(errno);
    }
    const bool counted = !IsFailed(r) && measured && CountedOnceAt(info, hostPath_);
    const std::uint64_t after = CountChange(rootFolder_, before, counted ? std::optional(growth) : std::nullopt);
    // The size is known on when this truncation was the one change since the reading.
    const bool alone = after != 0 && after == before.changes + 1;
    size_ = alone ? length : 0;
    sizeChanges_ = alone ? after : 0;
    return r;
}

result File::Flush()
{
    result r = CheckOpen();
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kFlush);
    }
    if (!IsFailed(r) && ::fsync(fd_) != 0) {
        r = ErrnoToResult(errno);
    }
    return r;
}

result File::Remove(const Base::String& filePath)
{
    Host::ResolvedPath resolved;
    Fd folder;
    std::string name;
    result r = Host::Device::Resolve(filePath, true, resolved);
    if (!IsFailed(r)) {
        r = OpenParentBeneath(resolved, folder, name);
    }
    if (!IsFailed(r) && Host::WriteFaults::CountsRemovals()) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kRemoval);
    }
    // A root's count holds a file at each of its names, a link at none: removing a name frees
    // what that name was counted for, whatever other names the file has.
    const Host::Device::UsedBytesReading before =
        IsFailed(r) ? Host::Device::UsedBytesReading{} : Host::Device::ReadUsedBytes(resolved.rootFolder, false);
    struct stat info {};
    const bool measured = !IsFailed(r) && ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!IsFailed(r) && ::unlinkat(folder.Get(), name.c_str(), 0) != 0) {
        r = ErrnoToResult(errno);
    }
    const long long freed = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : 0;
    CountChange(resolved.rootFolder, before, !IsFailed(r) && measured ? std::optional(-freed) : std::nullopt);
    return r;
}

result File::Move(const Base::String& oldPath, const Base::String& newPath)
{
    MoveEnds move;
    result r = ResolveMove(oldPath, newPath, move);
    if (IsFailed(r)) {
        return r;
    }
    if (move.TargetExists()) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    // A move within one root's folder needs no room; across roots it is a copy.
    if (move.from.rootFolder != move.to.rootFolder) {
        struct stat info {};
        r = move.StatSource(info) ? CheckQuota(move.to, info.st_size) : ErrnoToResult(errno);
    }
    if (!IsFailed(r)) {
        r = Host::WriteFaults::BeforeStep(Host::WriteFaults::Step::kRename);
    }
    return IsFailed(r) ? r : move.Rename();
}

result File::Copy(const Base::String& sourcePath, const Base::String& destinationPath, bool failIfExist)
{
    File source;
    result r = source.Construct(sourcePath, Base::String(L"r"));
    if (IsFailed(r)) {
        return r;
    }
    if (failIfExist && IsFileExist(destinationPath)) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    File destination;
    r = destination.Construct(destinationPath, Base::String(L"w"));
    std::vector<char> chunk(64 * 1024);
    for (int n; !IsFailed(r) && (n = source.Read(chunk.data(), static_cast<int>(chunk.size()))) > 0;) {
        r = destination.Write(chunk.data(), n);
    }
    if (!IsFailed(r) && GetLastResult() != Kwd::E_END_OF_FILE && GetLastResult() != E_SUCCESS) {
        r = GetLastResult();
    }
    if (IsFailed(r) && destination.fd_ >= 0) {
        Remove(destinationPath);
    }
    return r;
}

bool File::IsFileExist(const Base::String& filePath)
{
    Host::ResolvedPath resolved;
    Fd fd;
    return !IsFailed(Host::Device::Resolve(filePath, false, resolved)) &&
           !IsFailed(OpenBeneath(resolved, O_PATH, 0, fd));
}

result File::GetAttributes(const Base::String& filePath, FileAttributes& attributes)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(filePath, false, resolved);
    return IsFailed(r) ? r : ReadAttributes(resolved, attributes);
}

result File::SetLastModifiedTime(const Base::String& filePath, const Base::DateTime& time)
{
    Host::ResolvedPath resolved;
    Fd folder;
    std::string name;
    result r = Host::Device::Resolve(filePath, true, resolved);
    if (!IsFailed(r)) {
        r = OpenTargetBeneath(resolved, folder, name);
    }
    if (IsFailed(r)) {
        return r;
    }
    const long long milliseconds = time.GetTime().GetTicks() - Base::DateTime::kUnixEpochTicks;
    const long long seconds = milliseconds >= 0 ? milliseconds / 1000 : -((999 - milliseconds) / 1000);
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    // The name is the target itself: a link there was followed within the root already.
    return ::utimensat(folder.Get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? E_SUCCESS : ErrnoToResult(errno);
}

}  // namespace Kwd::Io
